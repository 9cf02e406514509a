/*
 * OnStart records the object's placement and opacity, and each frame Apply recomputes the motion
 * from those and `elapsed`. Nothing accumulates in the transform, so rounding causes no drift, but
 * position or rotation set elsewhere after the start is overwritten.
 */
#include "platform/look/MarkerMotion.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace platform {

void MarkerMotion::OnStart() {
    Transform& t = GetObject().transform;
    basePosition_ = t.localPosition;
    baseRotation_ = t.localRotation;
    if (const Model* m = GetObject().Get<Model>()) baseAlpha_ = m->color.a;
    started_ = true;
    Apply();
}

void MarkerMotion::OnFrame() {
    elapsed += Engine::Current().clock.DeltaTime();
    Apply();
}

void MarkerMotion::Apply() {
    // Before OnStart the base values are only defaults, and applying them would move the marker to
    // its local origin.
    if (!started_) return;
    // A breath starts at the top: the marker as the scene placed it, at full glow.
    const float phase = period > 0.0f ? std::fmod(elapsed, period) / period * 6.2831853f : 0.0f;
    const float wave = 0.5f - 0.5f * std::cos(phase);  // 0 at the top of a breath, 1 at the bottom
    Transform& t = GetObject().transform;
    t.localPosition = basePosition_ + glm::vec3(0.0f, bob * std::sin(phase), 0.0f);
    const float turn = glm::radians(std::fmod(turnSpeed * elapsed, 360.0f));
    // Multiplying on the right turns the marker about its own up axis, even when the scene placed
    // it tilted.
    t.localRotation = baseRotation_ * glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f));
    // With base opacity 0.5 and pulse 0.6, the bottom of a breath gives 0.5 * (1 - 0.6) = 0.2.
    if (Model* m = GetObject().Get<Model>(); m && pulse > 0.0f) m->color.a = baseAlpha_ * (1.0f - glm::clamp(pulse, 0.0f, 1.0f) * wave);
}

void MarkerMotion::Describe(Describer<MarkerMotion>& d) {
    d.Field("turnSpeed", &MarkerMotion::turnSpeed).Field("bob", &MarkerMotion::bob).Field("pulse", &MarkerMotion::pulse)
        .Field("period", &MarkerMotion::period);
}

STREAK_COMPONENT(MarkerMotion);

}  // namespace platform
