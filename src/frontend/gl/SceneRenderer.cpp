#include "frontend/gl/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/gl/HumanoidPose.hpp"
#include "frontend/gl/MeshBuilder.hpp"
#include "frontend/gl/ProceduralArt.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace frontend {

namespace {

const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vRoof;
flat out int vMode;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(m) * aNormal;
    vMode = int(iParams.x + 0.5);
    vec2 uv = aUv;
    vRoof = 0.0;
    if (vMode == 1) uv = aUv * iParams.y + iParams.zw;
    else if (vMode == 2) {
        float tiles = abs(aNormal.x) > 0.5 ? iParams.z : iParams.y;
        uv = aUv * vec2(tiles, iParams.w);
        vRoof = abs(aNormal.y);
    }
    vUv = uv;
    vColor = iColor;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vRoof;
flat in int vMode;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCamPos;
uniform float uAmbient;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    vec4 base = vColor;
    if (vMode == 4) {
        float d = length(vUv - 0.5) * 2.0;
        outColor = vec4(0.0, 0.0, 0.0, base.a * (1.0 - smoothstep(0.35, 1.0, d)));
        return;
    }
    vec3 n = normalize(vNormal);
    float diff = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uSkyHorizon * 0.55, uSkyTop, n.y * 0.5 + 0.5) * uAmbient;
    vec3 direct = uSunColor * diff * (1.1 - 0.6 * uAmbient);
    vec3 rgb;
    if (vMode == 3) {
        rgb = base.rgb;
    } else {
        if (vMode == 1) base *= texture(uTex, vUv);
        rgb = base.rgb * (ambient + direct);
        if (vMode == 2 && vRoof < 0.5) {
            vec4 t = texture(uTex, vUv);
            if (t.a > 0.75) rgb = mix(rgb, t.rgb, 0.9);
            else if (t.a > 0.25) rgb = mix(rgb, mix(t.rgb, uSkyTop, 0.35) * (ambient + 0.7 * direct) + 0.04, smoothstep(0.25, 0.5, t.a));
        }
    }
    float f = clamp((distance(vWorld, uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    outColor = vec4(mix(rgb, uSkyHorizon, f * f), base.a);
}
)";

const char* kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the solids, only where they left gaps
}
)";

const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 outColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    float h = dir.y;
    vec3 col = h > 0.0 ? mix(uSkyHorizon, uSkyTop, pow(h, 0.55)) : mix(uSkyHorizon, uSkyHorizon * 0.7, min(1.0, -h * 4.0));
    float s = max(dot(dir, uSunDir), 0.0);
    col += uSunColor * (smoothstep(0.9985, 0.9992, s) * 1.5 + pow(s, 16.0) * 0.25);
    outColor = vec4(col, 1.0);
}
)";

const char* kBlurVs = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Speed blur: each pixel gathers the picture along the line towards the middle of the screen.
const char* kBlurFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
uniform float uStrength;
out vec4 outColor;
void main() {
    vec2 d = (vUv - 0.5) * uStrength;
    vec3 acc = vec3(0.0);
    for (int i = 0; i < 6; ++i) acc += texture(uScene, vUv - d * (float(i) / 5.0)).rgb;
    outColor = vec4(acc / 6.0, 1.0);
}
)";

GLuint MakeTexture(const platform::Texture& t, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return id;
}

glm::mat4 Translate(glm::vec3 v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 Scale(glm::vec3 v) { return glm::scale(glm::mat4(1.0f), v); }

// Where the sky and the sun come from: the active Sky component, or a clear day.
struct Lighting {
    glm::vec3 top{0.35f, 0.6f, 0.95f}, horizon{0.8f, 0.9f, 1.0f}, sun{1.0f, 0.96f, 0.85f};
    glm::vec3 toSun = glm::normalize(glm::vec3(0.4f, 1.0f, 0.3f));
    float ambient = 0.45f;
};

Lighting FindLighting(platform::Engine& e) {
    Lighting l;
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            if (auto* sky = o->Get<platform::Sky>(); sky && sky->Enabled()) {
                l.top = sky->skyTop;
                l.horizon = sky->skyHorizon;
                l.sun = sky->sunColor;
                if (glm::length(sky->sunDirection) > 1e-4f) l.toSun = -glm::normalize(sky->sunDirection);
                l.ambient = sky->ambient;
                return l;
            }
        }
    return l;
}

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
float Unit(uint32_t x) { return float(Mix(x) & 0xffffff) / float(0xffffff); }

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    for (GLuint t : {white_, windows_})
        if (t) glDeleteTextures(1, &t);
    for (auto& [k, t] : looks_) glDeleteTextures(1, &t);
    if (blurFbo_) glDeleteFramebuffers(1, &blurFbo_);
    if (blurColor_) glDeleteTextures(1, &blurColor_);
    if (blurDepth_) glDeleteRenderbuffers(1, &blurDepth_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!lit_.Build(kLitVs, kLitFs, error) || !sky_.Build(kSkyVs, kSkyFs, error) || !blur_.Build(kBlurVs, kBlurFs, error))
        return false;
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    const MeshData data[kMeshCount] = {MeshBuilder::Box(), MeshBuilder::Sphere(), MeshBuilder::Cylinder(),
                                       MeshBuilder::Capsule(), MeshBuilder::Plane()};
    for (int i = 0; i < kMeshCount; ++i) {
        GpuMesh& g = meshes_[i];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data[i].vertices.size() * sizeof(MeshVertex)), data[i].vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data[i].indices.size() * sizeof(uint16_t)), data[i].indices.data(), GL_STATIC_DRAW);
        g.count = GLsizei(data[i].indices.size());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (int a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(GLuint(a));
            glVertexAttribDivisor(GLuint(a), 1);
        }
    }
    glBindVertexArray(0);
    platform::Texture w;
    w.width = w.height = 1;
    w.pixels = {255, 255, 255, 255};
    white_ = MakeTexture(w, false);
    windows_ = MakeTexture(ProceduralArt::WindowTexture(), true);
    return true;
}

GLuint SceneRenderer::LookTexture(const std::string& name) {
    if (name == "windows") return windows_;
    auto it = looks_.find(name);
    if (it != looks_.end()) return it->second;
    GLuint t = MakeTexture(ProceduralArt::LookTexture(name), false);
    looks_[name] = t;
    return t;
}

platform::Object* SceneRenderer::ActiveCamera(platform::Engine& e) {
    platform::Object* any = nullptr;
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            auto* c = o->Get<platform::Camera>();
            if (!c || !c->Enabled()) continue;
            if (o->tag == "MainCamera") return o.get();
            if (!any) any = o.get();
        }
    return any;
}

bool SceneRenderer::Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void SceneRenderer::Add(Mesh mesh, GLuint texture, bool transparent, const glm::mat4& model, glm::vec4 color, glm::vec4 params) {
    if (color.a < 0.999f) transparent = true;
    for (Group& g : groups_)
        if (g.mesh == mesh && g.texture == texture && g.transparent == transparent) {
            g.items.push_back({model, color, params});
            return;
        }
    groups_.push_back({mesh, texture, transparent, {}});
    groups_.back().items.push_back({model, color, params});
}

void SceneRenderer::AddModel(const platform::Model& m, const platform::Object& o, float time) {
    const std::string& shape = m.shape;
    glm::mat4 world = o.transform.WorldMatrix() * Translate(m.offset);
    // Characters and cars stand on their object's origin (plus offset), as their body volumes do.
    if (shape == "humanoid" || shape == "car") world = world * Translate({0, m.size.y / 2, 0});
    glm::vec3 centre = glm::vec3(world[3]);
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
    float radius = 0.5f * glm::length(m.size) * scale;
    if (!Visible(centre, radius + 0.5f)) return;
    ++modelCount_;
    const glm::vec4 lit{0, 0, 0, 0};
    GLuint tex = m.texture.empty() ? white_ : LookTexture(m.texture);
    glm::vec4 mode = m.texture.empty() ? lit : glm::vec4(1, 1, 0, 0);

    if (shape == "humanoid") {
        const auto* anim = o.Get<platform::Animator>();
        float phase = float(o.CreationIndex() % 97) * 0.37f;
        float height = std::max(m.size.y, 0.05f);
        float girth = (m.size.x / height) / (0.8f / 1.8f);
        auto parts = HumanoidPose::Pose(HumanoidPose::FromAnimator(anim, time, phase), height, girth);
        glm::vec3 body = glm::vec3(m.color);
        // Skin and hair vary from person to person.
        static const glm::vec3 skins[] = {{0.96f, 0.76f, 0.6f}, {0.85f, 0.62f, 0.45f}, {0.6f, 0.42f, 0.3f}, {0.98f, 0.84f, 0.72f}};
        static const glm::vec3 hairs[] = {{0.12f, 0.08f, 0.05f}, {0.35f, 0.2f, 0.1f}, {0.85f, 0.7f, 0.35f}, {0.08f, 0.08f, 0.08f}};
        const glm::vec3 skin = skins[o.CreationIndex() % 4];
        const glm::vec3 hair = hairs[(o.CreationIndex() / 4) % 4];
        bool torsoDone = false;
        for (auto& p : parts) {
            Mesh mesh = p.mesh == HumanoidPose::Mesh::Box ? kBox : kSphere;
            glm::mat4 at = world * p.local;
            switch (p.role) {
                case HumanoidPose::Role::Skin: Add(mesh, white_, false, at, {skin, 1}, lit); break;
                case HumanoidPose::Role::Eyes: Add(mesh, white_, false, at, {0.08f, 0.08f, 0.1f, 1}, lit); break;
                case HumanoidPose::Role::Shoes: Add(mesh, white_, false, at, {0.15f, 0.15f, 0.18f, 1}, lit); break;
                case HumanoidPose::Role::Hair:
                    if (!m.texture.empty()) Add(mesh, tex, false, at, {1, 1, 1, 1}, {1, 0.05f, 0.03f, 0.45f});
                    else Add(mesh, white_, false, at, {hair, 1}, lit);
                    break;
                case HumanoidPose::Role::Body:
                case HumanoidPose::Role::Legs:
                    if (!m.texture.empty()) {
                        // The torso shows the whole suit (emblem, belt); limbs take its plain colour.
                        glm::vec4 params = !torsoDone ? glm::vec4(1, 1, 0, 0) : glm::vec4(1, 0.05f, 0.03f, 0.45f);
                        torsoDone = true;
                        Add(mesh, tex, false, at, {1, 1, 1, m.color.a}, params);
                    } else {
                        glm::vec3 c = p.role == HumanoidPose::Role::Legs ? body * 0.55f + 0.05f : body;
                        Add(mesh, white_, false, at, {c, m.color.a}, lit);
                    }
                    break;
            }
        }
        glm::mat4 shadow = world * Translate({0, -height / 2 + 0.03f, 0}) * Scale({height * 0.5f, 1, height * 0.5f});
        Add(kPlane, white_, true, shadow, {0, 0, 0, 0.35f}, {4, 0, 0, 0});
        return;
    }
    if (shape == "car") {
        // Built for a 2 x 1.5 x 4.4 m car facing +Z, then stretched to the model's size.
        glm::mat4 base = world * Scale(m.size / glm::vec3(2.0f, 1.5f, 4.4f));
        glm::vec4 paint = m.color;
        glm::vec4 glass{0.25f, 0.38f, 0.5f, 1};
        Add(kBox, tex, false, base * Translate({0, -0.25f, 0}) * Scale({1.9f, 0.6f, 4.4f}), m.texture.empty() ? paint : glm::vec4(1), mode);
        Add(kBox, white_, false, base * Translate({0, 0.33f, -0.3f}) * Scale({1.6f, 0.56f, 2.2f}), glass, lit);
        Add(kBox, white_, false, base * Translate({0, 0.64f, -0.35f}) * Scale({1.64f, 0.08f, 2.0f}), paint, lit);
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                glm::mat4 wheel = base * Translate({sx * 0.88f, -0.39f, sz * 1.4f}) *
                                  glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)) * Scale({0.72f, 0.3f, 0.72f});
                Add(kCylinder, white_, false, wheel, {0.1f, 0.1f, 0.12f, 1}, lit);
            }
        for (int sx = -1; sx <= 1; sx += 2) {
            Add(kBox, white_, false, base * Translate({sx * 0.65f, -0.2f, 2.2f}) * Scale({0.35f, 0.15f, 0.05f}), {1, 0.97f, 0.8f, 1}, {3, 0, 0, 0});
            Add(kBox, white_, false, base * Translate({sx * 0.7f, -0.15f, -2.2f}) * Scale({0.3f, 0.12f, 0.05f}), {0.9f, 0.05f, 0.05f, 1}, {3, 0, 0, 0});
        }
        glm::mat4 shadow = world * Translate({0, -m.size.y / 2 + 0.03f, 0}) * Scale({m.size.x * 1.2f, 1, m.size.z * 1.1f});
        Add(kPlane, white_, true, shadow, {0, 0, 0, 0.4f}, {4, 0, 0, 0});
        return;
    }
    if (shape == "building") {
        glm::vec3 s = m.size * glm::vec3(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2])));
        // Bays of 3 m, floors of 3.5 m; the window texture holds four of each.
        glm::vec4 params{2, std::max(1.0f, std::round(s.x / 3.0f)) / 4.0f, std::max(1.0f, std::round(s.z / 3.0f)) / 4.0f,
                         std::max(1.0f, std::round(s.y / 3.5f)) / 4.0f};
        Add(kBox, windows_, false, world * Scale(m.size), m.color, params);
        return;
    }
    if (shape == "particles") {
        // A swirl of glowing specks that rise through the model's box and fade at the top.
        const int count = 28;
        uint32_t seed = uint32_t(o.CreationIndex()) * 7919u;
        float speck = std::max(0.04f, 0.07f * std::max({m.size.x, m.size.y, m.size.z}) / 2.0f);
        for (int i = 0; i < count; ++i) {
            uint32_t k = seed + uint32_t(i) * 131u;
            float rise = std::fmod(Unit(k) + time * (0.4f + 0.5f * Unit(k + 1)), 1.0f);
            float angle = Unit(k + 2) * 6.2832f + time * (1.5f + Unit(k + 3));
            float r = 0.25f + 0.25f * Unit(k + 4);
            glm::vec3 p{std::cos(angle) * r, rise - 0.5f, std::sin(angle) * r};
            glm::mat4 at = world * Translate(p * m.size) * glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.3f, 1, 0.2f)) * Scale(glm::vec3(speck));
            float fade = 1.0f - std::fabs(rise * 2 - 1);
            Add(kBox, white_, true, at, {glm::vec3(m.color), m.color.a * fade}, {3, 0, 0, 0});
        }
        return;
    }
    Mesh mesh = shape == "sphere" ? kSphere : shape == "capsule" ? kCapsule : shape == "cylinder" ? kCylinder
              : shape == "plane" ? kPlane : kBox;
    Add(mesh, tex, false, world * Scale(m.size), m.texture.empty() ? m.color : glm::vec4(1, 1, 1, m.color.a), mode);
}

void SceneRenderer::Gather(platform::Engine& e) {
    for (Group& g : groups_) g.items.clear();
    modelCount_ = 0;
    float time = float(e.clock.Time());
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            for (auto& c : o->Components())
                if (auto* m = dynamic_cast<platform::Model*>(c.get()); m && m->Enabled()) AddModel(*m, *o, time);
        }
    // Solids first, then what is see-through. Among the solids the buildings go first (they hide the most)
    // and flat ground last, and each kind runs near to far, so that hidden pixels fail the depth test
    // before they are shaded: the software renderers of desktops are fragment-bound.
    auto rank = [this](const Group& g) {
        if (g.transparent) return 3;
        if (g.texture == windows_) return 0;
        return g.mesh == kPlane ? 2 : 1;
    };
    std::stable_sort(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) { return rank(a) < rank(b); });
    glm::vec3 eye = view_.position;
    for (Group& g : groups_) {
        if (g.transparent || g.items.size() < 2) continue;
        std::sort(g.items.begin(), g.items.end(), [&](const Instance& a, const Instance& b) {
            return glm::distance(glm::vec3(a.model[3]), eye) < glm::distance(glm::vec3(b.model[3]), eye);
        });
    }
}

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, blurDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blurColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, blurDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

void SceneRenderer::Render(platform::Engine& e, glm::ivec2 size) {
    view_ = View{};
    instanceCount_ = 0;
    Lighting light = FindLighting(e);
    platform::Object* camObj = ActiveCamera(e);
    glViewport(0, 0, size.x, size.y);
    if (!camObj) {
        // No camera: the sky's colour behind the screens.
        glClearColor(light.horizon.r, light.horizon.g, light.horizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        modelCount_ = 0;
        return;
    }
    auto* cam = camObj->Get<platform::Camera>();
    glm::vec3 eye = camObj->transform.Position();
    glm::quat rot = camObj->transform.Rotation();
    // The game's world is left-handed (+Z forward); GL looks down -Z, so the view mirrors Z.
    glm::mat4 view = Scale({1, 1, -1}) * glm::inverse(Translate(eye) * glm::mat4_cast(rot));
    float aspect = float(size.x) / float(std::max(1, size.y));
    glm::mat4 proj = glm::perspective(glm::radians(std::clamp(cam->fieldOfView, 5.0f, 170.0f)), aspect, 0.1f, 800.0f);
    glm::mat4 vp = proj * view;
    view_.valid = true;
    view_.motionBlur = cam->motionBlur;
    view_.position = eye;
    view_.forward = rot * glm::vec3(0, 0, 1);
    view_.viewProj = vp;
    // Frustum planes (Gribb and Hartmann), normalised, pointing inwards.
    glm::mat4 t = glm::transpose(vp);
    planes_[0] = t[3] + t[0];
    planes_[1] = t[3] - t[0];
    planes_[2] = t[3] + t[1];
    planes_[3] = t[3] - t[1];
    planes_[4] = t[3] + t[2];
    planes_[5] = t[3] - t[2];
    for (auto& p : planes_) p /= glm::length(glm::vec3(p));

    Gather(e);

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (view_.motionBlur) {
        EnsureBlurTarget(size);
        glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_);
    }
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    // All instances of the frame in one buffer; each group draws its slice.
    size_t total = 0;
    for (auto& g : groups_) total += g.items.size();
    instanceCount_ = int(total);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    size_t offset = 0;
    std::vector<size_t> offsets;
    for (auto& g : groups_) {
        offsets.push_back(offset);
        if (!g.items.empty())
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset * sizeof(Instance)), GLsizeiptr(g.items.size() * sizeof(Instance)), g.items.data());
        offset += g.items.size();
    }

    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(lit_.Uniform("uCamPos"), 1, glm::value_ptr(eye));
    glUniform3fv(lit_.Uniform("uSunDir"), 1, glm::value_ptr(light.toSun));
    glUniform3fv(lit_.Uniform("uSunColor"), 1, glm::value_ptr(light.sun));
    glUniform3fv(lit_.Uniform("uSkyTop"), 1, glm::value_ptr(light.top));
    glUniform3fv(lit_.Uniform("uSkyHorizon"), 1, glm::value_ptr(light.horizon));
    glUniform1f(lit_.Uniform("uAmbient"), light.ambient);
    glUniform2f(lit_.Uniform("uFog"), 120.0f, 600.0f);
    glUniform1i(lit_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the mirrored view turns the meshes' counter-clockwise faces clockwise
    bool skyDrawn = false;
    auto drawSky = [&] {
        // The sky fills what the solids left: at the far plane, behind the depth test.
        skyDrawn = true;
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        sky_.Use();
        glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
        glUniform3fv(sky_.Uniform("uCamPos"), 1, glm::value_ptr(eye));
        glUniform3fv(sky_.Uniform("uSunDir"), 1, glm::value_ptr(light.toSun));
        glUniform3fv(sky_.Uniform("uSunColor"), 1, glm::value_ptr(light.sun));
        glUniform3fv(sky_.Uniform("uSkyTop"), 1, glm::value_ptr(light.top));
        glUniform3fv(sky_.Uniform("uSkyHorizon"), 1, glm::value_ptr(light.horizon));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++DrawCounter::Calls();
        glEnable(GL_CULL_FACE);
        lit_.Use();
    };
    for (size_t i = 0; i < groups_.size(); ++i) {
        Group& g = groups_[i];
        if (g.items.empty()) continue;
        if (g.transparent && !skyDrawn) drawSky();
        if (g.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        const GpuMesh& mesh = meshes_[g.mesh];
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        auto base = reinterpret_cast<const char*>(offsets[i] * sizeof(Instance));
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + offsetof(Instance, model) + c * sizeof(glm::vec4));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + offsetof(Instance, color));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + offsetof(Instance, params));
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, GLsizei(g.items.size()));
        ++DrawCounter::Calls();
    }
    if (!skyDrawn) drawSky();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Groups that stayed empty for a while are dropped so the list does not grow with every texture seen.
    std::erase_if(groups_, [](const Group& g) { return g.items.empty() && g.items.capacity() == 0; });
    for (Group& g : groups_)
        if (g.items.empty()) g.items.shrink_to_fit();

    if (view_.motionBlur) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        glViewport(0, 0, size.x, size.y);
        blur_.Use();
        glUniform1i(blur_.Uniform("uScene"), 0);
        glUniform1f(blur_.Uniform("uStrength"), 0.09f);
        glBindTexture(GL_TEXTURE_2D, blurColor_);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++DrawCounter::Calls();
        glBindVertexArray(0);
    }
}

}  // namespace frontend
