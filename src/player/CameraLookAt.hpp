#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Eases its object towards `targetRotation` after all per-frame work: 60 % of the remaining gap in
// position and in each Euler angle every frame, whatever the frame time or the game-time scale. The angles
// are eased as the engine reports them (0..360), without wrap-around.
class CameraLookAt : public platform::Component {
public:
    static constexpr float kFactor = 0.6f;
    platform::Ref<platform::Object> targetRotation;

    void OnLateFrame() override;

    static void Describe(platform::Describer<CameraLookAt>& d);
};

}  // namespace game
