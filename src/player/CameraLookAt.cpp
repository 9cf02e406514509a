/*
 * Each late frame, the object's pose closes a fixed share of its gap to the target's; with no
 * target set it stays put.
 */
#include "player/CameraLookAt.hpp"

#include "platform/core/Object.hpp"

namespace game {

void CameraLookAt::OnLateFrame() {
    if (!targetRotation) return;
    platform::Transform& self = GetTransform();
    const platform::Transform& target = targetRotation->transform;
    glm::vec3 pos = self.Position();
    glm::vec3 euler = self.EulerAngles();
    // Towards a resting target a gap of 10 shrinks to 4, then to 1.6.
    pos += kFactor * (target.Position() - pos);
    euler += kFactor * (target.EulerAngles() - euler);  // each angle on its own, no wrap-around
    self.SetPosition(pos);
    self.SetEulerAngles(euler);
}

void CameraLookAt::Describe(platform::Describer<CameraLookAt>& d) {
    d.Field("targetRotation", &CameraLookAt::targetRotation);
}

STREAK_COMPONENT(CameraLookAt);

}  // namespace game
