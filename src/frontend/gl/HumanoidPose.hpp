#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/look/Look.hpp"

namespace platform {
class Animator;
}

namespace frontend {

// A character built from shapes, posed from its animation controller. The body faces +Z and fills the box
// of `height` centred on the origin; the parts are boxes and spheres of the unit meshes.
class HumanoidPose {
public:
    enum class Mesh { Box, Sphere };
    enum class Role { Skin, Body, Legs, Shoes, Eyes, Hair };
    struct Part {
        Mesh mesh;
        Role role;
        glm::mat4 local;  // unit mesh -> model space
    };
    // What the pose is made from: the controller's clip and parameters at this moment.
    struct Input {
        platform::Model::Pose pose = platform::Model::Pose::None;  // of the clip last started by a trigger
        float clipTime = 0.0f;
        float clipLength = 0.6f;
        float speed = 0.0f;    // "Speed" (the hero; 2 in high-speed mode)
        bool walking = false;  // "Walking" (enemies)
        bool dead = false;     // "Dead" (the hero) or "Died" (enemies)
        float time = 0.0f;     // game seconds, for the walk cycle and idle breathing
        float phase = 0.0f;    // per character, so that a crowd does not march in step
    };
    // The pose of the animator's clip is the one `model` gives it.
    static Input FromAnimator(const platform::Animator* animator, const platform::Model& model, float time, float phase);

    // The parts for a body `height` tall and `girth` times the usual width.
    static std::vector<Part> Pose(const Input& in, float height = 1.8f, float girth = 1.0f);

    // How far (0..1) a clip of `length` seconds has got at `time`; 1 once it is over.
    static float Progress(float time, float length) { return length > 0 ? glm::clamp(time / length, 0.0f, 1.0f) : 1.0f; }
};

}  // namespace frontend
