#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/gl/CharacterAnimation.hpp"
#include "frontend/gl/HumanoidPose.hpp"
#include "frontend/gl/ParticleSystem.hpp"

namespace platform {
class Animator;
class Engine;
class Model;
class ModelFile;
class Object;
}

namespace frontend {

// The GL-free half of the world's drawing: finds the camera and the lighting, and turns every visible
// platform::Model into instances of the unit meshes, grouped by mesh, texture and blending so that each
// group is one instanced draw. Every shape fills the box of the model's `size` centred on the object (plus
// `offset`), except "humanoid" and "car", which stand on it: their box rises from the object's origin.
class SceneBatcher {
public:
    // kSquare and kDisc are flat, turned to face the camera: the specks (chips, sparks and confetti squares,
    // dust puffs round). There are hundreds of them, and on a software renderer each of a solid's triangles
    // and corners costs more than the speck's few pixels; glowing in one colour, a solid would show only its
    // outline anyway.
    // kFarSphere is a coarser sphere that small, far ones (heads and hands across the street) are drawn with.
    // Model files (a Model's `model`) get the meshes from kMeshCount on, in the order ModelFiles() lists them.
    enum Mesh { kBox, kSphere, kCylinder, kCapsule, kPlane, kSquare, kDisc, kFarSphere, kMeshCount };
    // Texture slots: 0 is plain white (the colour alone), 1 the building facades; looks get theirs on first use.
    static constexpr int kWhite = 0, kWindows = 1;
    // How opaque a character is drawn while it stands between the camera and the hero, as a building that
    // hides the hero fades: the hero shows through an enemy or a bystander in the way.
    static constexpr float kFadedCharacterAlpha = 0.3f;
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        // x: mode (0 lit, 1 textured, 2 windows, 3 glowing, 4 blob shadow, 5 contact shadow, 6 ground: repeats
        // y across and w along, z set for a road that runs along X), plus a
        // half for lit and textured shapes that take a rim light (the characters); yzw: per mode.
        glm::vec4 params;
    };
    // How a group's pixels are worked out: lit by the sun and sky (modes 0, 1, 2, 6), glowing in their own
    // colour (mode 3) or a shadow (modes 4, 5). Each is a program of its own, so groups never mix them.
    enum Shading { kLit, kGlow, kShadow };
    // A group of a model file's part (`file` set) draws that part's triangles instead of `mesh`, with the
    // picture of its material (`image`, -1 for none) unless `texture` names a look. Its instances' params
    // are (mode, first bone in Bones() or -1 for an unskinned part, 0, 0).
    struct Group {
        int mesh;
        int texture;
        bool transparent;
        Shading shading;
        std::vector<Instance> items;
        std::shared_ptr<const platform::ModelFile> file = nullptr;
        int part = -1;
        int image = -1;
        // A character faded out of the hero's way: drawn solid through a pattern that keeps its opacity's
        // share of the pixels (see SceneShaders::LitFs), not blended, so that it hides its own limbs.
        bool dithered = false;
    };
    // The camera of the frame.
    struct View {
        bool valid = false;
        bool motionBlur = false;
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::mat4 viewProj{1.0f};
        float hurt = 0.0f;  // 1 the moment the hero is struck, fading to 0: the screen edge's red flash
    };
    // The sky and the sun: the active Sky component, or a clear day.
    struct Lighting {
        glm::vec3 top{0.35f, 0.6f, 0.95f}, horizon{0.8f, 0.9f, 1.0f}, sun{1.0f, 0.96f, 0.85f};
        glm::vec3 toSun = glm::normalize(glm::vec3(0.4f, 1.0f, 0.3f));
        float ambient = 0.45f;
    };

    // Builds the frame's groups for a picture of `size` pixels. Groups come solids first (buildings, then
    // other solids, then flat ground, each near to far), then the see-through ones. Without a camera the
    // view stays invalid and no group has items.
    void Build(platform::Engine& engine, glm::ivec2 size);

    // Instead of the scenes: a hero look (a Model texture name) on a stand turning once every seven
    // seconds at game time `time`, framed by its own camera for a picture of `size` pixels. For the shop.
    // The hero is `model` (see LookModel) wearing the look, or the shape-built humanoid without one.
    void BuildStand(const std::string& look, float time, glm::ivec2 size,
                    const std::shared_ptr<const platform::ModelFile>& model = nullptr);
    // The model file the live scenes dress in looks: the first Model, switched on or not, that names a
    // file and a texture (the hero). Null when there is none.
    static std::shared_ptr<const platform::ModelFile> LookModel(platform::Engine& engine);

    const View& GetView() const { return view_; }
    const Lighting& GetLighting() const { return light_; }
    const std::vector<Group>& Groups() const { return groups_; }
    int Models() const { return modelCount_; }
    // The name of texture slot `slot` ("" for white, "windows", or a look's name).
    const std::string& TextureName(int slot) const { return textures_[size_t(slot)]; }
    int TextureCount() const { return int(textures_.size()); }
    const ParticleSystem& Particles() const { return particles_; }
    // Every model file drawn so far, kept so that a mesh number always means the same file.
    const std::vector<std::shared_ptr<const platform::ModelFile>>& ModelFiles() const { return modelFiles_; }
    // The bone matrices of every skinned model of the frame, each model's skins one after another.
    const std::vector<glm::mat4>& Bones() const { return bones_; }

    // The camera object the world is seen through: an active object with an enabled Camera, the one
    // tagged "MainCamera" first. Null when there is none.
    static platform::Object* ActiveCamera(platform::Engine& engine);
    static Lighting FindLighting(platform::Engine& engine);

private:
    void SetCamera(glm::vec3 eye, glm::quat rotation, float fieldOfView, glm::ivec2 size);
    void SortGroups();
    void Gather(platform::Engine& engine);
    void ReadImpacts(platform::Engine& engine, double now);
    void AddModel(const platform::Model& m, const platform::Object& o, float time);
    // `alpha` scales the character's opacity (kFadedCharacterAlpha while it hides the hero).
    void AddHumanoid(const platform::Model& m, const glm::mat4& world, const HumanoidPose::Input& pose, uint64_t who,
                     float alpha = 1.0f);
    void AddModelFile(const platform::Model& m, const glm::mat4& world, const platform::Animator* animator, uint64_t who, float time,
                      float alpha = 1.0f);
    // The opacity of character `o` whose body fills the unit box `box` maps: faded while it stands between
    // the camera and the hero (or round the camera), whole otherwise and always for the hero.
    float CharacterAlpha(const platform::Object& o, const glm::mat4& box) const;
    void AddPart(const std::shared_ptr<const platform::ModelFile>& file, int part, int texture, int image, const glm::mat4& model,
                 glm::vec4 color, glm::vec4 params);
    void AddEffect(const platform::Model& m, const platform::Object& o, const glm::mat4& world, float time);
    void AddParticles();
    bool HidesHero(const glm::mat4& box) const;
    // Whether `point` lies inside the unit box `box` maps, grown by `margin` metres (a camera in a wall).
    static bool Encloses(const glm::mat4& box, glm::vec3 point, float margin);
    // Models smaller than kSmallModel (radius, metres) are drawn out to kNearReach + kReachPerMetre x radius.
    static constexpr float kSmallModel = 5.0f, kNearReach = 30.0f, kReachPerMetre = 18.0f;
    // A character is drawn with its model's far versions where their cells (ModelFile::kFarCell) would span
    // less than this many pixels: about 17 m away in a 720-pixel-high view, 9 m on a phone held sideways.
    static constexpr float kFarCellPixels = 2.5f;
    void AddStaticModel(const platform::Model& m, const glm::mat4& world);
    int ModelMesh(const std::shared_ptr<const platform::ModelFile>& file);
    void Add(int mesh, int texture, bool transparent, const glm::mat4& model, glm::vec4 color, glm::vec4 params);
    int TextureSlot(const std::string& name);
    bool Visible(const glm::vec3& centre, float radius) const;

    View view_;
    Lighting light_;
    glm::vec4 planes_[6];
    glm::vec3 camRight_{1, 0, 0}, camUp_{0, 1, 0};  // the view's axes in the world, for the specks
    float pixelsAtOneMetre_ = 300.0f;  // how many pixels a metre spans 1 m in front of the camera
    std::vector<Group> groups_;
    std::vector<std::string> textures_{"", "windows"};
    std::vector<std::shared_ptr<const platform::ModelFile>> modelFiles_;
    int modelCount_ = 0;
    ParticleSystem particles_;
    CharacterAnimation animation_;
    std::vector<glm::mat4> bones_;
    float dt_ = 0.0f;
    double lastTime_ = -1.0, lastReal_ = -1.0, now_ = 0.0;
    uint64_t impactsSeen_ = 0;
    std::map<uint64_t, double> struck_;  // enemies by creation index: when a blow last landed on them
    double heavyAt_ = -1e9, heroHitAt_ = -1e9;
    bool hasHero_ = false;
    struct Fading;
    bool fading_ = false;  // a faded character's parts are being added: they are dithered, not blended
    glm::vec3 hero_{0.0f};
};

}  // namespace frontend
