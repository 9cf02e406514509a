#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {
class Volume;
}

namespace game {

// A car-stop zone, usually riding on a car that runs along a path. When the hero enters it the car's path
// follower is switched off, so the car stops where it is, and the level is won 3 s of game time later.
// Every entry schedules its own win.
class CarStopHandler : public platform::Component {
public:
    platform::Ref<platform::Object> car;       // carries the PathFollower
    platform::Ref<platform::Object> levelWin;  // the level-won panel

    void OnContactEnter(platform::Volume& other) override;
    // Game time stopped, the level-won panel, the level's reward. No advertisement.
    void Win();

    static constexpr float kWinDelay = 3.0f;
    static void Describe(platform::Describer<CarStopHandler>& d);
};

}  // namespace game
