/*
 * Eases the camera object towards a spot behind and above its target, then aims it at a point over
 * the target's feet. OnLateFrame folds the pointer drag into yaw and pitch first, so the spot it
 * gets from DesiredPosition already reflects this frame's drag. SetTarget clears placed_, which
 * makes the next update jump there instead of gliding over from the old place.
 */
#include "platform/packages/FollowCamera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace platform {

void FollowCamera::SetTarget(Object* t) {
    target = t;
    placed_ = false;
    if (t) {
        // Start behind the target's facing.
        glm::vec3 f = t->transform.Forward();
        // A facing that is almost vertical has no heading on the ground, so yaw keeps its old
        // value; facing +X gives 90 degrees.
        if (std::abs(f.x) + std::abs(f.z) > 1e-4f) yaw = glm::degrees(std::atan2(f.x, f.z));
    }
}

glm::vec3 FollowCamera::DesiredPosition() const {
    if (!target) return GetTransform().Position();
    float y = glm::radians(yaw);
    glm::vec3 back{-std::sin(y), 0.0f, -std::cos(y)};
    float p = glm::radians(pitch);
    // Tilting raises the camera on an arc around the look point.
    glm::vec3 look = target->transform.Position() + glm::vec3(0, lookHeight, 0);
    // The two lookHeight terms cancel, so height counts from the feet: with the defaults, pitch 30
    // puts the camera about 5.2 back and 5.5 up.
    glm::vec3 offset = back * (distance * std::cos(p)) + glm::vec3(0, height - lookHeight + distance * std::sin(p), 0);
    return look + offset;
}

void FollowCamera::OnLateFrame() {
    if (!target) return;
    Engine& e = Engine::Current();
    glm::vec2 drag = e.input.lookDelta;
    yaw = std::fmod(yaw + drag.x * turnPerPixel, 360.0f);
    pitch = std::clamp(pitch - drag.y * turnPerPixel, -30.0f, 45.0f);

    Transform& t = GetTransform();
    glm::vec3 want = DesiredPosition();
    // Real time, so that the camera keeps up the same way in slow motion.
    float dt = e.clock.UnscaledDeltaTime();
    // The exponential makes easing independent of frame rate: at sharpness 10, one step of 0.1 s
    // or two of 0.05 s close about 63% of the gap to a still goal.
    float k = (sharpness <= 0.0f || !placed_) ? 1.0f : 1.0f - std::exp(-sharpness * dt);
    t.SetPosition(t.Position() + (want - t.Position()) * k);
    placed_ = true;
    t.LookAt(target->transform.Position() + glm::vec3(0, lookHeight, 0));
}

void FollowCamera::Describe(Describer<FollowCamera>& d) {
    d.Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("lookHeight", &FollowCamera::lookHeight)
        .Field("sharpness", &FollowCamera::sharpness)
        .Field("turnPerPixel", &FollowCamera::turnPerPixel)
        .Field("yaw", &FollowCamera::yaw)
        .Field("pitch", &FollowCamera::pitch);
}

STREAK_COMPONENT(FollowCamera);

}  // namespace platform
