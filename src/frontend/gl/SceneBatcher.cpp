#include "frontend/gl/SceneBatcher.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/gl/HumanoidPose.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace frontend {

namespace {

glm::mat4 Translate(glm::vec3 v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 Scale(glm::vec3 v) { return glm::scale(glm::mat4(1.0f), v); }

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

SceneBatcher::Lighting SceneBatcher::FindLighting(platform::Engine& e) {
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

int SceneBatcher::TextureSlot(const std::string& name) {
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i] == name) return int(i);
    textures_.push_back(name);
    return int(textures_.size() - 1);
}

void SceneBatcher::Build(platform::Engine& e, glm::ivec2 size) {
    view_ = View{};
    light_ = FindLighting(e);
    for (Group& g : groups_) g.items.clear();
    modelCount_ = 0;
    platform::Object* camObj = ActiveCamera(e);
    if (!camObj) return;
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
    // Groups that stayed empty for a while are dropped so the list does not grow with every texture seen.
    std::erase_if(groups_, [](const Group& g) { return g.items.empty() && g.items.capacity() == 0; });
    for (Group& g : groups_)
        if (g.items.empty()) g.items.shrink_to_fit();
}

platform::Object* SceneBatcher::ActiveCamera(platform::Engine& e) {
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

bool SceneBatcher::Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void SceneBatcher::Add(Mesh mesh, int texture, bool transparent, const glm::mat4& model, glm::vec4 color, glm::vec4 params) {
    if (color.a < 0.999f) transparent = true;
    for (Group& g : groups_)
        if (g.mesh == mesh && g.texture == texture && g.transparent == transparent) {
            g.items.push_back({model, color, params});
            return;
        }
    groups_.push_back({mesh, texture, transparent, {}});
    groups_.back().items.push_back({model, color, params});
}

void SceneBatcher::AddModel(const platform::Model& m, const platform::Object& o, float time) {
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
    int tex = m.texture.empty() ? kWhite : TextureSlot(m.texture);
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
                case HumanoidPose::Role::Skin: Add(mesh, kWhite, false, at, {skin, 1}, lit); break;
                case HumanoidPose::Role::Eyes: Add(mesh, kWhite, false, at, {0.08f, 0.08f, 0.1f, 1}, lit); break;
                case HumanoidPose::Role::Shoes: Add(mesh, kWhite, false, at, {0.15f, 0.15f, 0.18f, 1}, lit); break;
                case HumanoidPose::Role::Hair:
                    if (!m.texture.empty()) Add(mesh, tex, false, at, {1, 1, 1, 1}, {1, 0.05f, 0.03f, 0.45f});
                    else Add(mesh, kWhite, false, at, {hair, 1}, lit);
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
                        Add(mesh, kWhite, false, at, {c, m.color.a}, lit);
                    }
                    break;
            }
        }
        glm::mat4 shadow = world * Translate({0, -height / 2 + 0.03f, 0}) * Scale({height * 0.5f, 1, height * 0.5f});
        Add(kPlane, kWhite, true, shadow, {0, 0, 0, 0.35f}, {4, 0, 0, 0});
        return;
    }
    if (shape == "car") {
        // Built for a 2 x 1.5 x 4.4 m car facing +Z, then stretched to the model's size.
        glm::mat4 base = world * Scale(m.size / glm::vec3(2.0f, 1.5f, 4.4f));
        glm::vec4 paint = m.color;
        glm::vec4 glass{0.25f, 0.38f, 0.5f, 1};
        Add(kBox, tex, false, base * Translate({0, -0.25f, 0}) * Scale({1.9f, 0.6f, 4.4f}), m.texture.empty() ? paint : glm::vec4(1), mode);
        Add(kBox, kWhite, false, base * Translate({0, 0.33f, -0.3f}) * Scale({1.6f, 0.56f, 2.2f}), glass, lit);
        Add(kBox, kWhite, false, base * Translate({0, 0.64f, -0.35f}) * Scale({1.64f, 0.08f, 2.0f}), paint, lit);
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                glm::mat4 wheel = base * Translate({sx * 0.88f, -0.39f, sz * 1.4f}) *
                                  glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)) * Scale({0.72f, 0.3f, 0.72f});
                Add(kCylinder, kWhite, false, wheel, {0.1f, 0.1f, 0.12f, 1}, lit);
            }
        for (int sx = -1; sx <= 1; sx += 2) {
            Add(kBox, kWhite, false, base * Translate({sx * 0.65f, -0.2f, 2.2f}) * Scale({0.35f, 0.15f, 0.05f}), {1, 0.97f, 0.8f, 1}, {3, 0, 0, 0});
            Add(kBox, kWhite, false, base * Translate({sx * 0.7f, -0.15f, -2.2f}) * Scale({0.3f, 0.12f, 0.05f}), {0.9f, 0.05f, 0.05f, 1}, {3, 0, 0, 0});
        }
        glm::mat4 shadow = world * Translate({0, -m.size.y / 2 + 0.03f, 0}) * Scale({m.size.x * 1.2f, 1, m.size.z * 1.1f});
        Add(kPlane, kWhite, true, shadow, {0, 0, 0, 0.4f}, {4, 0, 0, 0});
        return;
    }
    if (shape == "building") {
        glm::vec3 s = m.size * glm::vec3(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2])));
        // Bays of 3 m, floors of 3.5 m; the window texture holds four of each.
        glm::vec4 params{2, std::max(1.0f, std::round(s.x / 3.0f)) / 4.0f, std::max(1.0f, std::round(s.z / 3.0f)) / 4.0f,
                         std::max(1.0f, std::round(s.y / 3.5f)) / 4.0f};
        Add(kBox, kWindows, false, world * Scale(m.size), m.color, params);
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
            Add(kBox, kWhite, true, at, {glm::vec3(m.color), m.color.a * fade}, {3, 0, 0, 0});
        }
        return;
    }
    Mesh mesh = shape == "sphere" ? kSphere : shape == "capsule" ? kCapsule : shape == "cylinder" ? kCylinder
              : shape == "plane" ? kPlane : kBox;
    Add(mesh, tex, false, world * Scale(m.size), m.texture.empty() ? m.color : glm::vec4(1, 1, 1, m.color.a), mode);
}

void SceneBatcher::Gather(platform::Engine& e) {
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
        if (g.texture == kWindows) return 0;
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

}  // namespace frontend
