#pragma once
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Picture.hpp"

namespace platform {

// A model made by the art scripts (a binary glTF 2.0 file), read into what the renderer draws and poses.
//
// glTF's space is right-handed and the game's left-handed (both +Y up, +Z the model's front): everything is
// mirrored in X as it is read, so a model's right hand is on the game's +X and its triangles still wind
// counter-clockwise seen from outside.
struct ModelVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    // The vertex's own colour (white without one) times its material's; an alpha of 0 marks what the
    // scene's Model colour tints.
    glm::u8vec4 color{255};
    glm::u8vec4 joints{0};    // indices into the part's skin joints
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};  // at most four, summing to 1
};

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    int image = -1;  // into ModelFile::images, or -1 for the colour alone
};

// One drawable piece: triangles of one material. A part without a skin is in the model's own space (its
// node's placement applied); a skinned one is posed by its skin's joints.
struct ModelPart {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    int material = -1;
    int skin = -1;
    // A skinned part's far version, drawn in its place where it spans few pixels: its corners gathered into
    // cells of ModelFile::kFarCell metres (into ModelFile::parts; -1 for none). `farVersion` marks such a part,
    // which is drawn only in place of the one that names it.
    int far = -1;
    bool farVersion = false;
};

struct ModelNode {
    std::string name;
    int parent = -1;  // always earlier in ModelFile::nodes
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct ModelSkin {
    std::vector<int> joints;  // nodes
    std::vector<glm::mat4> inverseBind;
};

struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = 0;
    Path path = Path::Rotation;
    bool step = false;         // holds each key until the next instead of blending
    std::vector<float> times;  // seconds, rising
    std::vector<glm::vec4> values;  // xyz, or a rotation's xyzw
};

struct ModelClip {
    std::string name;
    float duration = 0.0f;
    std::vector<ModelChannel> channels;
};

// A node's placement relative to its parent.
struct NodePose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

class ModelFile {
public:
    // What the game accepts; the art scripts stay far inside these.
    static constexpr size_t kMaxBytes = 8u << 20;
    static constexpr int kMaxNodes = 512;
    static constexpr int kMaxJoints = 64;        // a skin's bone palette
    static constexpr size_t kMaxVertices = 200000;  // in the whole file
    static constexpr int kMaxJsonDepth = 64;
    static constexpr float kFarCell = 0.07f;  // metres: a far version's corners are this far apart at least

    // Reads a binary glTF file; null with the reason in `error` when it is refused.
    static std::shared_ptr<ModelFile> Parse(const std::string& bytes, std::string& error);
    // Reads a regular file of at most kMaxBytes and parses it; the reason names no file.
    static std::shared_ptr<ModelFile> Read(const std::filesystem::path& file, std::string& error);

    std::vector<ModelNode> nodes;
    std::vector<ModelPart> parts;
    std::vector<ModelMaterial> materials;
    std::vector<Texture> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of every part at rest

    // The parts' corners and indices and the images' pixels are read only to be uploaded. A renderer that is
    // the only one its process will ever have (the window's) lets them go once they are on the GPU; the
    // rest (nodes, materials, skins, clips, bounds, the images' sizes) stays. Files are always made by Parse,
    // so letting go through a shared const file is allowed; only the renderer's thread reads what goes.
    void LetGoOfUploads() const;
    bool LetGo() const { return letGo_; }
    int FindClip(const std::string& name) const;
    int FindNode(const std::string& name) const;

    // The nodes' rest placements.
    std::vector<NodePose> RestPose() const;
    // Overwrites the placements `clip` animates with their values at `time` seconds (held past the ends).
    void Sample(const ModelClip& clip, float time, std::vector<NodePose>& pose) const;
    // Each node's placement in the model's space.
    std::vector<glm::mat4> Globals(const std::vector<NodePose>& pose) const;
    // The bone matrices of `skin` (model space, from its bind pose to `globals`), appended to `out`.
    void Palette(int skin, const std::vector<glm::mat4>& globals, std::vector<glm::mat4>& out) const;

private:
    bool letGo_ = false;
};

// The placements of `a` and `b` mixed: 0 is `a`, 1 is `b`.
void BlendPose(std::vector<NodePose>& a, const std::vector<NodePose>& b, float weight);

}  // namespace platform
