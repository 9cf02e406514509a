#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// The play scene's pause menu and the buttons of the level-end panels (level won, level failed, game
// over): pauses and resumes game time, restarts the level, moves on to the next one or goes back to the
// menu. Every frame the pause menu's volume slider sets the volume of the main camera's audio.
class InGameMenuHandler : public platform::Component {
public:
    platform::Ref<platform::Object> pauseMenu;  // the pause menu panel
    platform::Ref<platform::Object> volume;     // carries the pause menu's Slider

    // Once per level: the slider from MenuHandler::volumeValue.
    void OnStart() override;
    // Every frame, also while paused: the slider's value to MenuHandler::volumeValue and the camera audio.
    void OnFrame() override;
    // "Pause", "Main Menu", "Restart", "Resume", "Next"; any other name does nothing. "Pause" does nothing
    // while game time is already stopped.
    void OnButton(std::string name);
    // Focus lost while game time runs (another window, minimised, the phone's home button): pauses as
    // "Pause" does, without the interstitial; an ad on coming back would greet the player with a wall.
    void OnFocusChanged(bool focused) override;

    static void Describe(platform::Describer<InGameMenuHandler>& d);

private:
    void Pause(bool withInterstitial);
};

}  // namespace game
