#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// The start-up scene's consent dialog. On the very first run (no "PlayFirst" yet) the dialog waits for the
// player's answer; on every later run it closes at once, the ads package is told the stored answer and
// started, and the menu follows one second later.
class PrivacyPolicyScript : public platform::Component {
public:
    platform::Ref<platform::Object> Dialog;  // stored switched on: it shows unless the start-up check hides it

    // Runs before any component of the scene starts: the start-up check.
    void OnCreate() override;
    void Ok();
    void No();
    void PrivacyPolicyLink();
    // Loads the menu scene (build position 1); the timed self-call "NextLevel".
    void NextLevel();

    static constexpr int kMenuScene = 1;
    static void Describe(platform::Describer<PrivacyPolicyScript>& d);

    // Tells the ads package the player's answer and starts it, unless it was started earlier in this
    // process (the package is initialised at most once).
    static void StartAds(platform::Engine& e, bool consent);
    // The start for a player who answered before: the stored answer ("PersonalAds"), never consent assumed.
    static void StartAdsWithStoredAnswer(platform::Engine& e);
};

}  // namespace game
