/*
 * Draws the groups a SceneBatcher prepares with OpenGL, each as one instanced draw from its own
 * slice of a shared instance buffer. Init must run first, with a GL context current. After that
 * Render builds and draws the world, by way of an offscreen target when the view has motion blur,
 * while RenderStand draws the hero stand into a rectangle from a batcher of its own. Both go
 * through DrawGroups, which picks a program by mesh source, shading, texture and dithering.
 * Programs, looks and model buffers are made when first needed and then kept, so both paths share
 * them.
 */
#include "frontend/gl/SceneRenderer.hpp"

#include <algorithm>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/gl/GlTexture.hpp"
#include "frontend/gl/MeshBuilder.hpp"
#include "frontend/gl/ProceduralArt.hpp"
#include "frontend/gl/SceneShaders.hpp"
#include "platform/model/ModelFile.hpp"

namespace frontend {

namespace {

// Adds to `bytes` the growth of GlTexture's own upload counter across the call, so the tally
// follows what Make recorded rather than a size worked out here from width and height.
GLuint MakeTexture(const platform::Texture& t, bool repeat, size_t& bytes) {
    const size_t before = GlTexture::UploadedBytes();
    GLuint id = GlTexture::Make(GL_RGBA, t.width, t.height, t.pixels.data(), true, repeat ? GlTexture::Wrap::Repeat : GlTexture::Wrap::Clamp);
    bytes += GlTexture::UploadedBytes() - before;
    return id;
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

// The context that made these objects must still be current here, since names are only meaningful
// to it. Names still 0 were never made and are skipped.
SceneRenderer::~SceneRenderer() {
    auto free = [](GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    };
    for (auto& m : meshes_) free(m);
    for (auto& [file, held] : modelMeshes_) free(held.second);
    for (auto& [file, gpu] : models_) {
        for (auto& m : gpu.parts) free(m);
        for (GLuint t : gpu.images) glDeleteTextures(1, &t);
    }
    if (bones_) glDeleteTextures(1, &bones_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
    if (blurFbo_) glDeleteFramebuffers(1, &blurFbo_);
    if (blurColor_) glDeleteTextures(1, &blurColor_);
    if (blurDepth_) glDeleteRenderbuffers(1, &blurDepth_);
}

// Tells which program slots DrawGroups can ask for. A model file's part is drawn plain, textured
// or glowing, so the shadow and facade flavours of the model programs would be compiled for
// nothing. The remainder by kFlavours rules out their dithered twins too.
bool SceneRenderer::Used(int program) {
    using F = SceneShaders::Flavour;
    if (program >= kModel && program < kSky) {
        const F f = F((program - kModel) % kFlavours);
        return f != F::kShadow && f != F::kFacade;
    }
    return true;
}

// The lit and the model programs each fill two runs of kFlavours slots, the blended or solid ones
// first and the dithered ones after. Flavour 1 of the model programs is slot kModel + 1, and its
// dithered twin kModel + kFlavours + 1.
bool SceneRenderer::Dithered(int program) {
    return program < kSky && (program - (program >= kModel ? kModel : kLit)) >= kFlavours;
}

// Turns a slot number back into shader sources, the reverse of the sum in DrawGroups. It does
// nothing for a program that is already built, so Prepare, WarmUp and Program can be mixed in any
// order. A failure is only reported to the caller, not remembered: Program does that.
bool SceneRenderer::Compile(int index, std::string& error) {
    using S = SceneShaders;
    GlProgram& p = programs_[index];
    if (p.Id()) return true;
    bool ok;
    if (index < kSky) {
        const bool model = index >= kModel;
        const int k = index - (model ? kModel : kLit);
        ok = p.Build(model ? S::kModelVs : S::kLitVs, S::LitFs(S::Flavour(k % kFlavours), k >= kFlavours).c_str(), error);
    } else if (index == kSky) {
        ok = p.Build(S::kSkyVs, S::kSkyFs, error);
    } else {
        // The blur slots follow the sky, one for each tap count: slot kBlur has kMinTaps taps,
        // kBlur + 1 has one more.
        ok = p.Build(S::kBlurVs, S::BlurFs(kMinTaps + index - kBlur).c_str(), error);
    }
    return ok;
}

// Gives the program, building it on first use, or null when it does not compile; callers then
// leave that draw out.
const GlProgram* SceneRenderer::Program(int index) {
    if (programs_[index].Id()) return &programs_[index];
    if (failed_[index]) return nullptr;
    std::string error;
    if (Compile(index, error)) return &programs_[index];
    // Remembered so that a broken shader costs one attempt and one message, not a new compile in
    // each frame that wants it.
    failed_[index] = true;
    std::fprintf(stderr, "streak: a world program does not compile: %s\n", error.c_str());
    return nullptr;
}

// Builds the whole set at once, dithered programs included, and stops at the first failure with
// its message in `error`. It does not mark the slot as failed, so a later draw may still try it.
bool SceneRenderer::Prepare(std::string& error) {
    for (int i = 0; i < kPrograms; ++i)
        if (Used(i) && !Compile(i, error)) return false;
    return true;
}

// Builds at most one missing program a call, so that calling it repeatedly spreads the compile
// time out. Slots that failed are passed over, or the search would stop at the same one forever.
// Dithered programs are left to their first use.
void SceneRenderer::WarmUp() {
    for (int i = 0; i < kPrograms; ++i)
        if (Used(i) && !Dithered(i) && !programs_[i].Id() && !failed_[i]) {
            Program(i);
            return;
        }
}

// Makes the shared buffers, the unit meshes and the first two textures. No program is built here:
// that is left to Prepare, WarmUp or the first draw.
bool SceneRenderer::Init(std::string& error) {
    (void)error;
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    // The order must match SceneBatcher::Mesh, as a group's mesh number indexes this list
    // directly: Flat(4) is kSquare, Flat(8) is kDisc and the coarser Sphere(8, 5) is kFarSphere.
    const MeshData data[SceneBatcher::kMeshCount] = {MeshBuilder::Box(), MeshBuilder::Sphere(), MeshBuilder::Cylinder(),
                                                     MeshBuilder::Capsule(), MeshBuilder::Plane(), MeshBuilder::Flat(4), MeshBuilder::Flat(8),
                                                     MeshBuilder::Sphere(8, 5)};
    for (int i = 0; i < SceneBatcher::kMeshCount; ++i) {
        meshes_[i] = UploadMesh(data[i], instanceBuffer_);
        bufferBytes_ += data[i].vertices.size() * sizeof(MeshVertex) + data[i].indices.size() * sizeof(uint16_t);
    }
    glBindVertexArray(0);
    Texture("");
    Texture("windows");
    return true;
}

SceneRenderer::GpuMesh SceneRenderer::UploadMesh(const MeshData& data, GLuint instanceBuffer) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers its index buffer, so this binding has to happen while `g.vao` is
    // bound, and the vertex array is unbound at the end so that later index buffers do not replace
    // it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)), data.indices.data(), GL_STATIC_DRAW);
    g.count = GLsizei(data.indices.size());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, color));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Attributes 3 to 6 are the columns of the instance's matrix, 7 its colour and 8 its params. A
    // divisor of 1 moves them on once per instance instead of once per vertex. Their pointers are
    // left to DrawGroups, because each group starts elsewhere in the instance buffer.
    for (int a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribDivisor(GLuint(a), 1);
    }
    glBindVertexArray(0);
    return g;
}

// Numbers below kMeshCount are the unit meshes; from there on they index the batcher's
// ModelFiles(), so kMeshCount + 2 is its third file. The merged mesh is cached by file and not by
// number, because the world's and the stand's batchers each number their own list.
const SceneRenderer::GpuMesh& SceneRenderer::MeshFor(const SceneBatcher& batcher, int mesh) {
    if (mesh < SceneBatcher::kMeshCount) return meshes_[mesh];
    const auto& file = batcher.ModelFiles()[size_t(mesh - SceneBatcher::kMeshCount)];
    auto it = modelMeshes_.find(file.get());
    if (it == modelMeshes_.end()) {
        const MeshData data = MeshBuilder::FromModel(*file);
        bufferBytes_ += data.vertices.size() * sizeof(MeshVertex) + data.indices.size() * sizeof(uint16_t);
        // The shared pointer is stored beside the mesh to keep the file alive: were it freed,
        // another file could get the same address and be drawn with this mesh.
        it = modelMeshes_.emplace(file.get(), std::make_pair(file, UploadMesh(data, instanceBuffer_))).first;
    }
    return it->second.second;
}

// Gives a model file's buffers and pictures, uploading them on first use. Parts and images keep
// the file's order, so a group's `part` and `image` index them directly. An upload changes the
// bound vertex array, array buffer and texture, so callers bind their own afterwards.
const SceneRenderer::ModelGpu& SceneRenderer::Upload(const std::shared_ptr<const platform::ModelFile>& file) {
    auto it = models_.find(file.get());
    if (it != models_.end()) return it->second;
    ModelGpu gpu;
    // Holds the file for as long as its address is the key in models_.
    gpu.file = file;
    for (const platform::ModelPart& part : file->parts) {
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(part.vertices.size() * sizeof(platform::ModelVertex)), part.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(part.indices.size() * sizeof(uint32_t)), part.indices.data(), GL_STATIC_DRAW);
        g.count = GLsizei(part.indices.size());
        bufferBytes_ += part.vertices.size() * sizeof(platform::ModelVertex) + part.indices.size() * sizeof(uint32_t);
        using V = platform::ModelVertex;
        auto attrib = [](GLuint at, GLint n, GLenum type, bool norm, size_t offset) {
            glEnableVertexAttribArray(at);
            glVertexAttribPointer(at, n, type, norm ? GL_TRUE : GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offset));
        };
        attrib(0, 3, GL_FLOAT, false, offsetof(V, position));
        attrib(1, 3, GL_FLOAT, false, offsetof(V, normal));
        attrib(2, 2, GL_FLOAT, false, offsetof(V, uv));
        // Colour bytes are normalised, so 255 arrives as 1.0. Joint bytes are not: joint 7 must
        // arrive as 7.0 to serve as an index.
        attrib(9, 4, GL_UNSIGNED_BYTE, true, offsetof(V, color));
        attrib(10, 4, GL_UNSIGNED_BYTE, false, offsetof(V, joints));
        attrib(11, 4, GL_FLOAT, false, offsetof(V, weights));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (int a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(GLuint(a));
            glVertexAttribDivisor(GLuint(a), 1);
        }
        gpu.parts.push_back(g);
    }
    glBindVertexArray(0);
    for (const platform::Texture& t : file->images) gpu.images.push_back(MakeTexture(t, true, textureBytes_));
    // Such a file is never drawn as one merged mesh (MeshFor): nothing reads its data again.
    if (letGoOfModels_ && (!file->skins.empty() || !file->images.empty())) file->LetGoOfUploads();
    return models_[file.get()] = std::move(gpu);
}

void SceneRenderer::UploadBones(const std::vector<glm::mat4>& bones) {
    // Four texels a bone, 256 bones a row of 1024.
    if (bones.empty()) return;
    if (!bones_) glGenTextures(1, &bones_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bones_);
    // Rounds up to whole rows, since the upload below reads complete ones: 300 bones take 2 rows,
    // and the padded copy holds 512 matrices so that GL does not read past the end of the frame's
    // list.
    int rows = int((bones.size() + 255) / 256);
    std::vector<glm::mat4> padded(size_t(rows) * 256);
    std::copy(bones.begin(), bones.end(), padded.begin());
    // The texture only grows. A frame with fewer bones overwrites the first rows and leaves the
    // others stale, which is harmless as long as bone numbers stay within the frame's list.
    if (rows > bonesHeight_) {
        // Nearest filtering keeps the matrix columns in neighbouring texels from being blended. It
        // also needs no mipmaps, which GL's default minifying filter would require.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1024, rows, 0, GL_RGBA, GL_FLOAT, padded.data());
        bonesHeight_ = rows;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, rows, GL_RGBA, GL_FLOAT, padded.data());
    }
    // Back to unit 0, so that pictures uploaded or bound during the drawing do not push the bones
    // off unit 1.
    glActiveTexture(GL_TEXTURE0);
}

// Finds or makes a texture by its slot name. Facades, roads and pavements repeat across their
// surface; any name not listed is taken for a look, which is clamped at its edges.
GLuint SceneRenderer::Texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    GLuint t;
    if (name.empty()) {
        platform::Texture w;
        w.width = w.height = 1;
        w.pixels = {255, 255, 255, 255};
        t = MakeTexture(w, false, textureBytes_);
    } else if (name == "windows") {
        t = MakeTexture(ProceduralArt::WindowTexture(), true, textureBytes_);
    } else if (name == "road") {
        t = MakeTexture(ProceduralArt::RoadTexture(), true, textureBytes_);
    } else if (name == "pavement") {
        t = MakeTexture(ProceduralArt::PavementTexture(), true, textureBytes_);
    } else {
        t = MakeTexture(ProceduralArt::LookTexture(name), false, textureBytes_);
    }
    textures_[name] = t;
    return t;
}

// Makes the offscreen picture the blur reads from. The objects are made once, and a new size only
// gives them new storage. It leaves blurColor_ bound to the active texture unit but puts the
// caller's framebuffer back.
void SceneRenderer::EnsureBlurTarget(glm::ivec2 size) {
    if (blurFbo_ && blurSize_ == size) return;
    if (!blurFbo_) {
        glGenFramebuffers(1, &blurFbo_);
        glGenTextures(1, &blurColor_);
        glGenRenderbuffers(1, &blurDepth_);
    }
    blurSize_ = size;
    glBindTexture(GL_TEXTURE_2D, blurColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The world is drawn into this target with the depth test on, so it needs a depth buffer of
    // its own, the same size as the colour.
    glBindRenderbuffer(GL_RENDERBUFFER, blurDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, blurDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Changes blending, culling and depth writes, and only culling is put back. DrawGroups sets the
// other two again for each group and at its end.
void SceneRenderer::DrawSky(const SceneBatcher::Lighting& light, const glm::mat4& vp, glm::vec3 eye) {
    // The sky fills what the solids left: at the far plane, behind the depth test.
    const GlProgram* sky = Program(kSky);
    if (!sky) return;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    sky->Use();
    glUniformMatrix4fv(sky->Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
    glUniform3fv(sky->Uniform("uCamPos"), 1, glm::value_ptr(eye));
    glUniform3fv(sky->Uniform("uSunDir"), 1, glm::value_ptr(light.toSun));
    glUniform3fv(sky->Uniform("uSunColor"), 1, glm::value_ptr(light.sun));
    glUniform3fv(sky->Uniform("uSkyTop"), 1, glm::value_ptr(light.top));
    glUniform3fv(sky->Uniform("uSkyHorizon"), 1, glm::value_ptr(light.horizon));
    // The three corners come from the vertex shader alone, but a vertex array must still be bound,
    // so an empty one is used.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++DrawCounter::Calls();
    glEnable(GL_CULL_FACE);
}

// Draws a built batcher into the bound framebuffer and viewport, whose depth the caller has
// cleared. Without `sky`, pixels that no group covers keep what was there. Groups are drawn in the
// batcher's order, which already puts solids before see-through ones.
void SceneRenderer::DrawGroups(const SceneBatcher& batcher, bool sky) {
    const glm::mat4& vp = batcher.GetView().viewProj;
    const glm::vec3 eye = batcher.GetView().position;
    const auto& groups = batcher.Groups();
    const SceneBatcher::Lighting& light = batcher.GetLighting();

    // All instances of the frame in one buffer; each group draws its slice.
    size_t total = 0;
    for (auto& g : groups) total += g.items.size();
    instanceCount_ += int(total);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Passing no data gives the buffer fresh storage, so the driver need not wait for earlier
    // draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total * sizeof(SceneBatcher::Instance)), nullptr, GL_STREAM_DRAW);
    // Keeps the largest size so far, which is what MemoryUse reports.
    instanceBytes_ = std::max(instanceBytes_, total * sizeof(SceneBatcher::Instance));
    size_t offset = 0;
    offsets_.clear();
    for (auto& g : groups) {
        // Counted in instances, and stored for empty groups as well so that offsets_[i] belongs to
        // groups[i]: groups of 3, 0 and 5 items start at 0, 3 and 3.
        offsets_.push_back(offset);
        if (!g.items.empty())
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset * sizeof(SceneBatcher::Instance)),
                            GLsizeiptr(g.items.size() * sizeof(SceneBatcher::Instance)), g.items.data());
        offset += g.items.size();
    }

    // Each flavour of the lit and model programs takes the frame's camera and light when it is first used.
    auto frameUniforms = [&](const GlProgram& p) {
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(p.Uniform("uCamPos"), 1, glm::value_ptr(eye));
        glUniform3fv(p.Uniform("uSunDir"), 1, glm::value_ptr(light.toSun));
        glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(light.sun));
        glUniform3fv(p.Uniform("uSkyTop"), 1, glm::value_ptr(light.top));
        glUniform3fv(p.Uniform("uSkyHorizon"), 1, glm::value_ptr(light.horizon));
        glUniform1f(p.Uniform("uAmbient"), light.ambient);
        glUniform2f(p.Uniform("uFog"), 40.0f, 260.0f);  // fog starts 40 m out and thickens over ~260 m
        glUniform1i(p.Uniform("uTex"), 0);
    };
    // Uniforms stay with their program, so once per call is enough even when groups switch back
    // and forth. The flags start afresh each call because the world and the stand have different
    // cameras.
    bool ready[kPrograms] = {};
    int current = -1;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal, because the sky lies at the far plane, exactly the depth the buffer was
    // cleared to; a strict less would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the mirrored view turns the meshes' counter-clockwise faces clockwise
    bool skyDrawn = false;
    UploadBones(batcher.Bones());
    using Instance = SceneBatcher::Instance;
    for (size_t i = 0; i < groups.size(); ++i) {
        const SceneBatcher::Group& g = groups[i];
        if (g.items.empty()) continue;
        // The first see-through group with items brings the sky in before it. Drawn earlier, the
        // sky would be shaded behind solids that then cover it; drawn later, glass and shadows
        // would have blended with whatever lay there before.
        if (sky && g.transparent && !skyDrawn) {
            DrawSky(light, vp, eye);
            // The sky's program is now in use, so the next group must select its own again even if
            // it matches the one before.
            current = -1;
            skyDrawn = true;
        }
        using F = SceneShaders::Flavour;
        // Shading decides first, then the texture slot: a lit group is plain with slot 0, a facade
        // with slot 1 and textured with any look.
        F flavour = g.shading == SceneBatcher::kGlow ? F::kGlowing : g.shading == SceneBatcher::kShadow ? F::kShadow
                  : g.texture == SceneBatcher::kWhite ? F::kPlain : g.texture == SceneBatcher::kWindows ? F::kFacade : F::kTextured;
        if (g.file)  // a model file's part: its own buffers, the same lighting
            flavour = g.shading == SceneBatcher::kGlow ? F::kGlowing : g.texture != SceneBatcher::kWhite || g.image >= 0 ? F::kTextured : F::kPlain;
        // Must agree with the layout Compile and Dithered take apart. A dithered model part with a
        // look gets kModel + kTextured + kFlavours.
        const int program = (g.file ? kModel : kLit) + int(flavour) + (g.dithered ? kFlavours : 0);
        if (program != current) {
            const GlProgram* p = Program(program);
            // Only this group is lost. `current` is left alone, as the program it names is still
            // the one in use.
            if (!p) continue;
            current = program;
            p->Use();
            if (!ready[program]) {
                // Each program takes the frame's camera and light when it is first used.
                ready[program] = true;
                frameUniforms(*p);
                if (g.file) glUniform1i(p->Uniform("uBones"), 1);
            }
        }
        // See-through groups are tested against depth but do not write it, so one does not cut out
        // another drawn behind it later.
        if (g.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        const GpuMesh* gpuMesh = nullptr;
        GLuint texture = 0;
        if (g.file) {
            const ModelGpu& gpu = Upload(g.file);
            gpuMesh = &gpu.parts[size_t(g.part)];
            // A look replaces the material's picture. `texture` stays 0 then, and the bind below
            // falls back to the group's texture slot.
            if (g.image >= 0 && g.texture == SceneBatcher::kWhite) texture = gpu.images[size_t(g.image)];
        } else {
            gpuMesh = &MeshFor(batcher, g.mesh);
        }
        const GpuMesh& mesh = *gpuMesh;
        if (mesh.count == 0) continue;
        glBindVertexArray(mesh.vao);
        // An attribute pointer takes hold of whichever array buffer is bound when it is set, and
        // Upload or MeshFor may just have bound another.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Moving the pointers selects the group's slice. An instance is 96 bytes, so a group
        // starting at instance 3 has its matrix columns at bytes 288, 304, 320 and 336, its colour
        // at 352 and its params at 368.
        auto base = reinterpret_cast<const char*>(offsets_[i] * sizeof(Instance));
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + offsetof(Instance, model) + c * sizeof(glm::vec4));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + offsetof(Instance, color));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + offsetof(Instance, params));
        glBindTexture(GL_TEXTURE_2D, texture ? texture : Texture(batcher.TextureName(g.texture)));
        // The index type must match the upload: a file's separate parts hold 32-bit indices, the
        // unit and merged meshes 16-bit ones.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, g.file ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr, GLsizei(g.items.size()));
        ++DrawCounter::Calls();
        triangleCount_ += (long long)(mesh.count / 3) * (long long)g.items.size();
    }
    // Reached when no see-through group had items.
    if (sky && !skyDrawn) DrawSky(light, vp, eye);
    glBindVertexArray(0);
    // Depth writes go back on because glClear obeys the mask too: left off, the next depth clear
    // would do nothing. The tests are switched off for the flat drawing of the blur.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

}

// Adds up the tallies kept during uploads. The bone texture is counted at its full height, 16
// bytes a texel, so 2 rows come to 32,768 bytes.
SceneRenderer::Memory SceneRenderer::MemoryUse() const {
    Memory m;
    m.textures = textureBytes_ + size_t(bonesHeight_) * 1024 * sizeof(glm::vec4);
    m.buffers = bufferBytes_ + instanceBytes_;
    m.targets = blurFbo_ ? size_t(blurSize_.x) * size_t(blurSize_.y) * 8 : 0;  // colour and depth, 4 bytes each
    // A file can be in both caches, once by parts and once merged, so files are gathered by
    // address first and counted once. Sizes are read now, not at upload.
    std::map<const platform::ModelFile*, const platform::ModelFile*> files;
    for (auto& [key, gpu] : models_) files[key] = gpu.file.get();
    for (auto& [key, held] : modelMeshes_) files[key] = held.first.get();
    for (auto& [key, f] : files) {
        for (const platform::ModelPart& p : f->parts)
            m.modelFilesCpu += p.vertices.size() * sizeof(platform::ModelVertex) + p.indices.size() * sizeof(uint32_t);
        for (const platform::Texture& t : f->images) m.modelFilesCpu += t.pixels.size();
    }
    return m;
}

// Draws the stand over what the framebuffer already shows, without sky or colour clear. `rect` is
// x, y, width and height in GL's pixels from the lower left, cut to whole pixels. Its instances
// and triangles are added to the counts that Render resets.
void SceneRenderer::RenderStand(const std::string& look, glm::vec4 rect, glm::ivec2 size, float time,
                                const std::shared_ptr<const platform::ModelFile>& model) {
    // At least one pixel each way, so that the camera's aspect ratio does not divide by zero.
    glm::ivec2 at{int(rect.x), int(rect.y)}, extent{std::max(1, int(rect.z)), std::max(1, int(rect.w))};
    stand_.BuildStand(look, time, extent, model);
    glViewport(at.x, at.y, extent.x, extent.y);
    // The viewport does not limit glClear, so the scissor keeps the depth clear inside the
    // rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(at.x, at.y, extent.x, extent.y);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawGroups(stand_, false);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
}

// Draws one frame of the world into the framebuffer bound on entry, and leaves that one bound.
void SceneRenderer::Render(platform::Engine& e, glm::ivec2 size) {
    instanceCount_ = 0;
    triangleCount_ = 0;
    batcher_.Build(e, size);
    const SceneBatcher::View& view = batcher_.GetView();
    const SceneBatcher::Lighting& light = batcher_.GetLighting();
    glViewport(0, 0, size.x, size.y);
    if (!view.valid) {
        // No camera: the sky's colour behind the screens.
        glClearColor(light.horizon.r, light.horizon.g, light.horizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The caller's framebuffer need not be the default one, so it is read here and bound again for
    // the blur.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (view.motionBlur) {
        EnsureBlurTarget(size);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
    }
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    // Colour is not cleared, because the sky is drawn wherever the solids leave a gap.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawGroups(batcher_, true);

    if (view.motionBlur) {
        // The offscreen picture has to stop being the target before it is sampled, since reading a
        // texture while drawing into it is undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        glViewport(0, 0, size.x, size.y);
        // The smear grows from nothing in the middle to its longest at the corners; each ring round the
        // middle takes as many taps as keep them at most ~11 pixels apart, as the corners' six are.
        const float strength = 0.09f, spacing = 11.0f;
        // In a 1280 by 720 picture the diagonal is about 1469 pixels, so this is 11 / 132.2, or
        // 0.083: three taps serve out to about 0.25 from the middle and six to 0.5, the edge.
        const float perTap = spacing / (strength * glm::length(glm::vec2(size)));  // ring half extent per tap
        glBindTexture(GL_TEXTURE_2D, blurColor_);
        glBindVertexArray(emptyVao_);
        float inner = 0.0f;
        // Each ring starts where the last one ended. Small pictures reach the edge early and stop;
        // in large ones the ring with kMaxTaps is stretched to 0.5 so that no border is left
        // undrawn.
        for (int taps = kMinTaps; taps <= kMaxTaps && inner < 0.5f; ++taps) {
            float outer = taps == kMaxTaps ? 0.5f : std::min(0.5f, perTap * float(taps));
            if (const GlProgram* p = Program(kBlur + taps - kMinTaps)) {
                p->Use();
                glUniform1i(p->Uniform("uScene"), 0);
                glUniform1f(p->Uniform("uStrength"), strength);
                glUniform2f(p->Uniform("uInner"), inner, inner);
                glUniform2f(p->Uniform("uOuter"), outer, outer);
                glDrawArrays(GL_TRIANGLES, 0, 24);
                ++DrawCounter::Calls();
            }
            // Moves on even when the ring's program is missing, so the rings after it keep their
            // place.
            inner = outer;
        }
        glBindVertexArray(0);
    }
}

}  // namespace frontend
