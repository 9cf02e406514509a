#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// The HUD parts every level shares, on the level controller (tag "GameController"): the hero's health bar,
// the once-per-level low-health offer (+30 health for a rewarded video), the countdown and the game-over
// panel, and the objective panel's button.
class MiscHandler : public platform::Component {
public:
    platform::Ref<platform::Object> gameOver;         // the game-over panel
    platform::Ref<platform::Object> healthBar;        // carries the Image whose fill shows playerHealth / 100
    platform::Ref<platform::Object> objectiveScreen;  // the objective panel shown at level start
    platform::Ref<platform::Object> lowHealthAd;      // the low-health offer ("Watch" / "Close")
    platform::Ref<platform::Text> TimerText;
    platform::Ref<platform::Text> gameOverReason;     // on the game-over panel: why the level was lost
    float timer = 260.0f;  // countdown seconds; one countdown second is 100 fixed steps
    std::string tickSound = "tick";  // each of the countdown's last ten seconds, through the main camera
    glm::vec4 lastSecondsColor{1.0f, 0.22f, 0.18f, 1.0f};  // TimerText's colour in the last ten seconds

    // Every frame: the health bar and the low-health offer.
    void OnFrame() override;
    // Every fixed step: the countdown.
    void OnFixedStep() override;

    void OnWatchAd();
    // The rewarded video's end, delivered by the ads package on the game thread.
    void CompleteMethod(bool completed, std::string advertiser);
    void OnCross();
    // Shows the game-over panel and stops game time; asks for an interstitial only the first time. The
    // panel says why: "Out of health" when the hero has none left, otherwise "Time is up".
    void GameOver();
    // The objective panel's OK: closes the panel and sets game time running.
    void OnObjectiveNext();
    // Writes the countdown as "MM : SS" (red and ticking in its last ten seconds), or ends the level with
    // "Times Up" once it has run out.
    void Timer();

    static void Describe(platform::Describer<MiscHandler>& d);

private:
    bool once = false;  // the low-health offer has been made in this level
    int min = 0;
    int sec = 0;
    std::string minsString;
    std::string secString;
    bool isFinishedLevel = false;
    int ticked = -1;  // the countdown second last ticked
    static constexpr int kTickingSeconds = 10;
};

}  // namespace game
