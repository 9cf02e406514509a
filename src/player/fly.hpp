#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Drifts its object backwards by a fixed 0.4 world units every frame, whatever the frame time or the
// game-time scale (it keeps drifting while the game is paused).
class fly : public platform::Component {
public:
    static constexpr float kStep = 0.4f;

    void OnFrame() override;

    static void Describe(platform::Describer<fly>& d) {}
};

}  // namespace game
