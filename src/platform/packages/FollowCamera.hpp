#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// Stand-in for the character-controller package's follow camera, on the camera object. While enabled it
// trails its target: `distance` behind it along the camera's yaw and `height` above it, looking at a point
// `lookHeight` above the target's feet. A pointer drag on the world (InputState::lookDelta) turns the yaw
// and pitch. Switched on and off as a component (SetEnabled); SetTarget puts it behind the target's facing.
class FollowCamera : public Component {
public:
    Ref<Object> target;
    float distance = 6.0f;
    float height = 2.5f;
    float lookHeight = 1.5f;
    float sharpness = 10.0f;     // how fast it closes the gap (1/s of real time); 0 snaps
    float turnPerPixel = 0.25f;  // degrees of yaw / pitch per reference pixel of drag
    float yaw = 0.0f;            // degrees about +Y; 0 looks along +Z
    float pitch = 0.0f;          // extra degrees of tilt from the drag, -30..45

    void SetTarget(Object* t);
    // The pose it is easing towards.
    glm::vec3 DesiredPosition() const;

    void OnLateFrame() override;

    static void Describe(Describer<FollowCamera>& d);

private:
    bool placed_ = false;  // jumps to its place the first frame it has a target
};

}  // namespace platform
