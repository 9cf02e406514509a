#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// Keeps a goal marker alive the way players know one: it turns slowly about its up axis, bobs, and the
// glow of its Model breathes (its opacity dips and comes back). Driven by game time, so the marker stands
// still while the game does (paused, behind a popup). The motion is laid over the object's own placement
// as the scene set it, read when the marker first runs.
class MarkerMotion : public Component {
public:
    float turnSpeed = 0.0f;  // degrees a second about the object's up axis
    float bob = 0.0f;        // metres up and down from where it stands
    float pulse = 0.0f;      // how far the Model's opacity dips at the bottom of a breath, 0 to 1
    float period = 2.0f;     // seconds of one bob and one breath

    float elapsed = 0.0f;  // game seconds the marker has moved

    void OnStart() override;
    void OnFrame() override;
    static void Describe(Describer<MarkerMotion>& d);

private:
    void Apply();
    glm::vec3 basePosition_{0.0f};
    glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float baseAlpha_ = 1.0f;
    bool started_ = false;
};

}  // namespace platform
