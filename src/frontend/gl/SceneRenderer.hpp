#pragma once
#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/gl/GlProgram.hpp"
#include "frontend/gl/MeshBuilder.hpp"
#include "frontend/gl/SceneBatcher.hpp"
#include "frontend/gl/SceneShaders.hpp"

namespace platform {
class Engine;
class Object;
}

namespace frontend {

// Draws the world of the live scenes as the active camera sees it: the SceneBatcher's groups, one instanced
// draw each, lit by the sun and sky of the active platform::Sky, then the sky behind them, with motion blur
// while the camera asks for it. A frame takes a handful of draw calls however big the city is.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    // Uploads the built-in meshes and textures. The programs are compiled when a frame first needs each
    // (the first screen needs few of them), or ahead by Prepare and WarmUp.
    bool Init(std::string& error);
    // For the only renderer of its process (the window's, whose context is never lost): the model files
    // that are always drawn part by part (characters, anything with a skin or pictures) let go of their
    // corners, indices and pixels once uploaded (see platform::ModelFile::LetGoOfUploads).
    void LetGoOfUploadedModels() { letGoOfModels_ = true; }
    // Compiles every program not compiled yet; false with the compiler's log at the first that fails.
    bool Prepare(std::string& error);
    // Compiles one program not compiled yet, if any (the dithered ones excepted: see Dithered): a frame's
    // share of the start-up work left over.
    void WarmUp();

    // Draws into the framebuffer bound now, `size` pixels.
    void Render(platform::Engine& engine, glm::ivec2 size);

    // The camera of the last frame, for the minimap and the statistics.
    using View = SceneBatcher::View;
    const View& LastView() const { return batcher_.GetView(); }
    int Instances() const { return instanceCount_; }
    // Triangles drawn by the last frame's instanced draws (each draw's triangles times its instances).
    long long Triangles() const { return triangleCount_; }
    // Where the world's memory goes: what it uploaded (textures with their mipmaps, vertex and index buffers,
    // the frame's instances and bones, the blur's target) and what the model files it drew keep on the CPU
    // beside their uploads (their corners, indices and images).
    struct Memory {
        size_t textures = 0, buffers = 0, targets = 0, modelFilesCpu = 0;
    };
    Memory MemoryUse() const;
    // The last frame's draw list: its groups, their meshes and instances.
    const SceneBatcher& Batcher() const { return batcher_; }
    int Models() const { return batcher_.Models(); }
    size_t Particles() const { return batcher_.Particles().Live().size(); }

    // A hero look turning on its stand (the shop), drawn over what is there in the pixel rectangle `rect`
    // (x, y from the bottom-left, width, height) of a `size` framebuffer, at game time `time`.
    // The hero is `model` when there is one (SceneBatcher::LookModel).
    void RenderStand(const std::string& look, glm::vec4 rect, glm::ivec2 size, float time,
                     const std::shared_ptr<const platform::ModelFile>& model = nullptr);

    static platform::Object* ActiveCamera(platform::Engine& engine) { return SceneBatcher::ActiveCamera(engine); }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    GLuint Texture(const std::string& name);
    static GpuMesh UploadMesh(const MeshData& data, GLuint instanceBuffer);
    // The batcher's mesh number `mesh`: a built-in shape, or a model file's, uploaded when first drawn.
    const GpuMesh& MeshFor(const SceneBatcher& batcher, int mesh);
    // The buffers of a model file's parts and the textures of its images, made on first use.
    struct ModelGpu {
        std::shared_ptr<const platform::ModelFile> file;
        std::vector<GpuMesh> parts;
        std::vector<GLuint> images;
    };
    const ModelGpu& Upload(const std::shared_ptr<const platform::ModelFile>& file);
    void UploadBones(const std::vector<glm::mat4>& bones);
    // Uploads the batcher's instances and draws its groups; the sky too when `sky` is set.
    void DrawGroups(const SceneBatcher& batcher, bool sky);
    void EnsureBlurTarget(glm::ivec2 size);
    void DrawSky(const SceneBatcher::Lighting& light, const glm::mat4& viewProj, glm::vec3 eye);

    SceneBatcher batcher_, stand_;
    static constexpr int kFlavours = int(SceneShaders::Flavour::kCount);
    // The blur's rings round the picture's middle take from kMinTaps taps (inmost) to kMaxTaps (the corners).
    static constexpr int kMinTaps = 3, kMaxTaps = 6;
    static constexpr int kBlurs = kMaxTaps - kMinTaps + 1;
    // Every program by number: the lit shapes' flavours, solid then dithered, the same over the model files'
    // vertex program (their shadow and facade flavours unused), the sky, the blur's rings.
    enum : int { kLit = 0, kModel = 2 * kFlavours, kSky = 4 * kFlavours, kBlur = kSky + 1, kPrograms = kBlur + kBlurs };
    static bool Used(int program);
    // The dithered flavours wait until a character first fades: most programs a process compiles stay
    // in its memory, and many a run never fades anyone.
    static bool Dithered(int program);
    // Program `index`, compiled on first use; null (and the error printed once) when it does not compile.
    const GlProgram* Program(int index);
    bool Compile(int index, std::string& error);
    GlProgram programs_[kPrograms];
    bool failed_[kPrograms] = {};
    bool letGoOfModels_ = false;
    GpuMesh meshes_[SceneBatcher::kMeshCount];
    // Each model file's mesh, holding on to the file so that its address is never another's.
    std::map<const platform::ModelFile*, std::pair<std::shared_ptr<const platform::ModelFile>, GpuMesh>> modelMeshes_;
    GLuint instanceBuffer_ = 0;
    GLuint emptyVao_ = 0;
    std::map<std::string, GLuint> textures_;
    std::map<const platform::ModelFile*, ModelGpu> models_;
    GLuint bones_ = 0;
    int bonesHeight_ = 0;  // by name ("" white, "windows", "road", a look's name)
    std::vector<size_t> offsets_;
    int instanceCount_ = 0;
    long long triangleCount_ = 0;
    size_t textureBytes_ = 0, bufferBytes_ = 0, instanceBytes_ = 0;
    GLuint blurFbo_ = 0, blurColor_ = 0, blurDepth_ = 0;
    glm::ivec2 blurSize_{0};
};

}  // namespace frontend
