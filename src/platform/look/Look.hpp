#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/data/Describe.hpp"
#include "platform/model/ModelLibrary.hpp"

namespace platform {

// What an object looks like to the renderer.
class Model : public Component {
public:
    // In scene files by their lower-case names ("box", "humanoid", ...); any other name is refused.
    enum class Shape {
        Box,
        Sphere,
        Capsule,
        Cylinder,
        Plane,
        Humanoid,   // head, torso, arms, legs posed from the object's Animator
        Car,
        Building,   // a box with window texture; `texture` "narrow" or "wide" picks another facade
        Particles,  // see `effect`
    };
    Shape shape = Shape::Box;
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    std::string texture;  // a texture the renderer knows by name (hero looks, windows); colour when empty
    // What a "particles" shape gives off: "fireball" (a glowing trail), "storm" (swirling debris and dust),
    // "speed" (dust kicked up behind a runner while it moves), or "" (a rising swirl of specks). Any other
    // shape with "glow" shines in its own colour, unlit (a charge of energy).
    std::string effect;
    // How a humanoid moves while its Animator plays a clip: the clips it plays, each with its pose. A clip
    // not listed moves nothing but the walk and the breathing under it.
    enum class Pose { None, RightPunch, LeftPunch, Kick, Throw, Recoil, HardRecoil, BlastRecoil, Clap, Fall };
    struct ClipPose {
        std::string clip;
        Pose pose = Pose::None;
        static void Describe(Describer<ClipPose>& d);
    };
    std::vector<ClipPose> poses;
    Pose PoseFor(const std::string& clip) const;
    // A model file of the content folder's models/ ("Hero" is models/Hero.glb), drawn in place of the shape:
    // in metres as the art scripts made it, standing on the object's origin (plus `offset`), facing its +Z.
    // Its clips are played from the object's Animator. `color` tints the parts the file marks for it (a
    // vertex colour's alpha of 0: clothes, paint) and sets the model's opacity; `texture` replaces the
    // picture of its first material (the hero's looks). Refused at load when missing or unreadable.
    ModelRef model;
    // The clip a model plays while its Animator starts none, or when it has no Animator: "Lying" (the
    // injured woman), "Carried", "Drive".
    std::string clip = "Idle";
    static void Describe(Describer<Model>& d);
};

// A camera. `motionBlur` is the image-effects flag the renderer honours. With `lookAt` set the view turns
// to keep that object (plus `lookAtOffset`, metres in the world) in its middle wherever the camera moves:
// cutscene cameras follow their actors so.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    bool motionBlur = false;
    Ref<Object> lookAt;
    glm::vec3 lookAtOffset{0.0f, 1.0f, 0.0f};
    static void Describe(Describer<Camera>& d);
};

// A marker that shows its object on the minimap; the game hides it.
class MinimapMarker : public Component {
public:
    glm::vec4 color{1.0f, 0.2f, 0.2f, 1.0f};
    bool hidden = false;
    // The level's goal (the runaway car, the finish, the person to rescue): while it is out of the
    // camera's view an arrow at the screen's edge points towards it.
    bool objective = false;
    void Hide() { hidden = true; }
    static void Describe(Describer<MinimapMarker>& d);
};

// The sky and the sun of the scene, as the active lighting treatment sets them.
class Sky : public Component {
public:
    glm::vec4 skyTop{0.35f, 0.6f, 0.95f, 1.0f};
    glm::vec4 skyHorizon{0.8f, 0.9f, 1.0f, 1.0f};
    glm::vec4 sunColor{1.0f, 0.96f, 0.85f, 1.0f};
    glm::vec3 sunDirection{-0.4f, -1.0f, -0.3f};
    float ambient = 0.45f;
    static void Describe(Describer<Sky>& d);
};

template <>
struct EnumNames<Model::Pose> {
    static constexpr const char* what = "pose";
    static constexpr const char* names[] = {"none",   "right punch", "left punch",   "kick", "throw",
                                            "recoil", "hard recoil", "blast recoil", "clap", "fall"};
};
template <>
struct EnumNames<Model::Shape> {
    static constexpr const char* what = "shape";
    static constexpr const char* names[] = {"box", "sphere", "capsule", "cylinder", "plane",
                                            "humanoid", "car", "building", "particles"};
};

}  // namespace platform
