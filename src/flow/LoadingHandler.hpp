#pragma once
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"

namespace game {

// The menu scene's loading screen. The first time it is shown it loads the play scene "Game" in the
// background and lets it replace the menu after at least 4 seconds of game time: at once when the load
// was quicker, otherwise as soon as it is done.
class LoadingHandler : public platform::Component {
public:
    static constexpr float kMinimumSeconds = 4.0f;
    static constexpr const char* kPlayScene = "Game";

    void OnStart() override;
    const std::shared_ptr<platform::SceneLoad>& Load() const { return async; }

    static void Describe(platform::Describer<LoadingHandler>& d);

private:
    platform::Routine HoldThenRelease();
    std::shared_ptr<platform::SceneLoad> async;  // held back until the minimum time is up
};

}  // namespace game
