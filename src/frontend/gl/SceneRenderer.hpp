#pragma once
#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/gl/GlProgram.hpp"

namespace platform {
class Engine;
class Model;
class Object;
}

namespace frontend {

// Draws the world of the live scenes as the active camera sees it: every platform::Model as its shape,
// lit by the sun and sky of the active platform::Sky, with motion blur while the camera asks for it.
// Shapes of a kind are drawn together (instanced), so a frame takes a handful of draw calls however big
// the city is. Every shape fills the box of the model's `size` centred on the object (plus `offset`),
// except "humanoid" and "car", which stand on it: their box rises from the object's origin (plus `offset`).
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    bool Init(std::string& error);

    // Draws into the framebuffer bound now, `size` pixels.
    void Render(platform::Engine& engine, glm::ivec2 size);

    // The camera of the last frame, for the minimap and the statistics.
    struct View {
        bool valid = false;
        bool motionBlur = false;
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::mat4 viewProj{1.0f};
    };
    const View& LastView() const { return view_; }
    int Instances() const { return instanceCount_; }
    int Models() const { return modelCount_; }

    // The camera object the renderer looks through: an active object with an enabled Camera, the one
    // tagged "MainCamera" first. Null when there is none.
    static platform::Object* ActiveCamera(platform::Engine& engine);

private:
    enum Mesh { kBox, kSphere, kCylinder, kCapsule, kPlane, kMeshCount };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 params;  // x: mode (0 lit, 1 textured, 2 windows, 3 glowing, 4 blob shadow), yzw: per mode
    };
    struct Group {
        Mesh mesh;
        GLuint texture;
        bool transparent;
        std::vector<Instance> items;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };

    void Gather(platform::Engine& engine);
    void AddModel(const platform::Model& m, const platform::Object& o, float time);
    void Add(Mesh mesh, GLuint texture, bool transparent, const glm::mat4& model, glm::vec4 color, glm::vec4 params);
    GLuint LookTexture(const std::string& name);
    bool Visible(const glm::vec3& centre, float radius) const;
    void EnsureBlurTarget(glm::ivec2 size);

    GlProgram lit_, sky_, blur_;
    GpuMesh meshes_[kMeshCount];
    GLuint instanceBuffer_ = 0;
    GLuint emptyVao_ = 0;
    GLuint white_ = 0, windows_ = 0;
    std::map<std::string, GLuint> looks_;
    std::vector<Group> groups_;
    View view_;
    glm::vec4 planes_[6];
    int instanceCount_ = 0, modelCount_ = 0;
    GLuint blurFbo_ = 0, blurColor_ = 0, blurDepth_ = 0;
    glm::ivec2 blurSize_{0};
};

}  // namespace frontend
