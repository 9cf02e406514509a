#include "frontend/gl/SceneBatcher.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/gl/HumanoidPose.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/EngineTags.hpp"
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

void SceneBatcher::SetCamera(glm::vec3 eye, glm::quat rot, float fieldOfView, glm::ivec2 size) {
    // The game's world is left-handed (+Z forward); GL looks down -Z, so the view mirrors Z.
    glm::mat4 view = Scale({1, 1, -1}) * glm::inverse(Translate(eye) * glm::mat4_cast(rot));
    float aspect = float(size.x) / float(std::max(1, size.y));
    glm::mat4 proj = glm::perspective(glm::radians(std::clamp(fieldOfView, 5.0f, 170.0f)), aspect, 0.1f, 800.0f);
    glm::mat4 vp = proj * view;
    view_.valid = true;
    view_.position = eye;
    view_.forward = rot * glm::vec3(0, 0, 1);
    camRight_ = rot * glm::vec3(1, 0, 0);
    camUp_ = rot * glm::vec3(0, 1, 0);
    pixelsAtOneMetre_ = float(size.y) * 0.5f / std::tan(glm::radians(std::clamp(fieldOfView, 5.0f, 170.0f)) * 0.5f);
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
}

std::shared_ptr<const platform::ModelFile> SceneBatcher::LookModel(platform::Engine& e) {
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->IsDestroyed()) continue;
            for (auto& c : o->Components())
                if (auto* m = dynamic_cast<platform::Model*>(c.get()); m && m->model.file && !m->texture.empty()) return m->model.file;
        }
    return nullptr;
}

void SceneBatcher::BuildStand(const std::string& look, float time, glm::ivec2 size, const std::shared_ptr<const platform::ModelFile>& model) {
    view_ = View{};
    light_ = Lighting{};
    light_.toSun = glm::normalize(glm::vec3(-0.5f, 0.8f, 0.9f));  // from in front, over the left shoulder
    for (Group& g : groups_) g.items.clear();
    bones_.clear();
    modelCount_ = 0;
    // A camera in front of the stand, a little above the hero's waist, looking back at it.
    glm::vec3 eye{0, 1.45f, 3.9f}, target{0, 0.92f, 0};
    glm::vec3 f = glm::normalize(target - eye), right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    SetCamera(eye, glm::quat_cast(glm::mat3(right, glm::cross(f, right), f)), 36.0f, size);
    hasHero_ = false;
    const float top = 0.14f;
    Add(kCylinder, kWhite, false, Translate({0, top / 2, 0}) * Scale({1.3f, top, 1.3f}), {0.22f, 0.24f, 0.32f, 1}, {0, 0, 0, 0});
    Add(kCylinder, kWhite, false, Translate({0, top * 0.55f, 0}) * Scale({1.34f, top * 0.35f, 1.34f}), {1.0f, 0.8f, 0.2f, 1}, {3, 0, 0, 0});
    platform::Model m;
    m.shape = platform::Model::Shape::Humanoid;
    m.size = {0.6f, 1.8f, 0.396f};
    m.color = {1, 1, 1, 1};
    m.texture = look;
    if (model) {
        m.model.file = model;
        AddModelFile(m, Translate({0, top, 0}) * glm::rotate(glm::mat4(1.0f), time * 0.9f, glm::vec3(0, 1, 0)), nullptr, 0, time);
        modelCount_ = 1;
        SortGroups();
        return;
    }
    HumanoidPose::Input pose;
    pose.time = time;
    glm::mat4 world = Translate({0, top + 0.9f, 0}) * glm::rotate(glm::mat4(1.0f), time * 0.9f, glm::vec3(0, 1, 0));
    AddHumanoid(m, world, pose, 0);
    modelCount_ = 1;
    SortGroups();
}

void SceneBatcher::Build(platform::Engine& e, glm::ivec2 size) {
    view_ = View{};
    light_ = FindLighting(e);
    for (Group& g : groups_) g.items.clear();
    bones_.clear();
    modelCount_ = 0;
    // Effects run on the engine's clock: game time for sparks and dust (a paused game holds them), real time
    // for the confetti over a won level.
    double game = e.clock.Time(), real = e.clock.UnscaledTime();
    dt_ = lastTime_ < 0 || game < lastTime_ ? 0.0f : float(std::min(0.1, game - lastTime_));
    float realDt = lastReal_ < 0 || real < lastReal_ ? 0.0f : float(std::min(0.1, real - lastReal_));
    lastTime_ = game;
    lastReal_ = real;
    now_ = real;
    particles_.Update(dt_, realDt);
    platform::Object* camObj = ActiveCamera(e);
    ReadImpacts(e, real);
    if (!camObj) return;
    auto* cam = camObj->Get<platform::Camera>();
    glm::vec3 eye = camObj->transform.Position();
    glm::quat rot = camObj->transform.Rotation();
    if (platform::Object* subject = cam->lookAt.Get()) {
        glm::vec3 f = subject->transform.Position() + cam->lookAtOffset - eye;
        if (glm::length(f) > 1e-3f && std::abs(glm::normalize(f).y) < 0.999f) {
            f = glm::normalize(f);
            glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
            rot = glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
        }
    }
    // Heavy blows shake the picture (not the game's camera) for a quarter of a second.
    float shake = float(std::max(0.0, 1.0 - (real - heavyAt_) / 0.25));
    if (shake > 0.0f) {
        float k = shake * shake * 0.12f, w = float(real) * 60.0f;
        eye += rot * glm::vec3(std::sin(w * 1.3f) * k, std::sin(w * 1.7f + 1.0f) * k, 0.0f);
    }
    SetCamera(eye, rot, cam->fieldOfView, size);
    view_.motionBlur = cam->motionBlur;
    view_.hurt = float(std::max(0.0, 1.0 - (real - heroHitAt_) / 0.45));
    hasHero_ = false;
    if (platform::Object* hero = e.FindWithTag(platform::tags::Player)) {
        hasHero_ = true;
        hero_ = hero->transform.Position() + glm::vec3(0, 1.0f, 0);
    }
    Gather(e);
    animation_.Forget(float(game) - 5.0f);
    AddParticles();
    SortGroups();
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
            if (o->tag == platform::tags::MainCamera) return o.get();
            if (!any) any = o.get();
        }
    return any;
}

bool SceneBatcher::Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

int SceneBatcher::ModelMesh(const std::shared_ptr<const platform::ModelFile>& file) {
    for (size_t i = 0; i < modelFiles_.size(); ++i)
        if (modelFiles_[i] == file) return kMeshCount + int(i);
    modelFiles_.push_back(file);
    return kMeshCount + int(modelFiles_.size() - 1);
}

// Marks the parts added while it lives as a faded character's.
struct SceneBatcher::Fading {
    bool& flag;
    Fading(bool& f, bool on) : flag(f) { flag = on; }
    ~Fading() { flag = false; }
};

void SceneBatcher::Add(int mesh, int texture, bool transparent, const glm::mat4& model, glm::vec4 color, glm::vec4 params) {
    bool dithered = false;
    if (!transparent && color.a < 0.999f) (fading_ ? dithered : transparent) = true;
    if (mesh == kSphere) {
        // A sphere under 10 pixels in radius on the screen shows no facets: the coarse one will do.
        float radius = 0.5f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        float depth = glm::dot(glm::vec3(model[3]) - view_.position, view_.forward);
        if (radius * pixelsAtOneMetre_ < 10.0f * std::max(depth, 0.1f)) mesh = kFarSphere;
    }
    const int mode = int(params.x + 0.01f);
    const Shading shading = mode == 3 ? kGlow : mode == 4 || mode == 5 ? kShadow : kLit;
    for (Group& g : groups_)
        if (g.mesh == mesh && g.texture == texture && g.transparent == transparent && g.shading == shading && !g.file &&
            g.dithered == dithered) {
            g.items.push_back({model, color, params});
            return;
        }
    groups_.push_back({mesh, texture, transparent, shading, {}});
    groups_.back().dithered = dithered;
    groups_.back().items.push_back({model, color, params});
}

void SceneBatcher::AddPart(const std::shared_ptr<const platform::ModelFile>& file, int part, int texture, int image,
                           const glm::mat4& model, glm::vec4 color, glm::vec4 params) {
    const bool dithered = fading_ && color.a < 0.999f, transparent = !dithered && color.a < 0.999f;
    const int mode = int(params.x + 0.01f);
    const Shading shading = mode == 3 ? kGlow : kLit;
    for (Group& g : groups_)
        if (g.file == file && g.part == part && g.texture == texture && g.image == image && g.transparent == transparent &&
            g.shading == shading && g.dithered == dithered) {
            g.items.push_back({model, color, params});
            return;
        }
    groups_.push_back({kBox, texture, transparent, shading, {}, file, part, image, dithered});
    groups_.back().items.push_back({model, color, params});
}

void SceneBatcher::AddModelFile(const platform::Model& m, const glm::mat4& world, const platform::Animator* animator, uint64_t who, float time,
                                float alpha) {
    const platform::ModelFile& f = *m.model.file;
    Fading fading(fading_, alpha < 1.0f);
    std::vector<float> skinBase(f.skins.size(), -1.0f);
    if (!f.skins.empty()) {
        // A per-character offset of the clock, so that a crowd does not march in step.
        float now = time + float(who % 97) * 0.37f;
        CharacterAnimation::Choice choice = CharacterAnimation::Choose(f, animator, m.clip, now);
        std::vector<glm::mat4> globals = f.Globals(animation_.Pose(f, who, choice, now));
        for (size_t s = 0; s < f.skins.size(); ++s) {
            skinBase[s] = float(bones_.size());
            f.Palette(int(s), globals, bones_);
        }
    }
    // A struck enemy flashes white for a moment; characters carry a soft rim light.
    float flash = 0.0f;
    if (auto it = struck_.find(who); it != struck_.end()) flash = float(std::max(0.0, 1.0 - (now_ - it->second) / 0.16));
    const bool character = !f.skins.empty();
    const int look = m.texture.empty() ? -1 : TextureSlot(m.texture);
    // A character so far away that its far versions' cells would span less than kFarCellPixels on the
    // screen is drawn with them.
    const float cell = platform::ModelFile::kFarCell * glm::length(glm::vec3(world[1]));
    const float depth = std::max(glm::dot(glm::vec3(world[3]) - view_.position, view_.forward), 0.1f);
    const bool far = character && cell * pixelsAtOneMetre_ < kFarCellPixels * depth;
    for (size_t i = 0; i < f.parts.size(); ++i) {
        if (f.parts[i].farVersion) continue;
        const size_t drawn = far && f.parts[i].far >= 0 ? size_t(f.parts[i].far) : i;
        const platform::ModelPart& part = f.parts[drawn];
        const platform::ModelMaterial* mat = part.material >= 0 ? &f.materials[size_t(part.material)] : nullptr;
        glm::vec4 color{glm::vec3(m.color), m.color.a * alpha};
        int texture = kWhite, image = -1;
        // The look replaces the picture of the first material: the hero's suit.
        if (look >= 0 && part.material == 0) texture = look;
        else if (mat && mat->image >= 0) image = mat->image;
        glm::vec4 params{texture != kWhite || image >= 0 ? 1.0f : 0.0f, part.skin >= 0 ? skinBase[size_t(part.skin)] : -1.0f, 0, 0};
        if (flash > 0.0f) {
            color = {glm::mix(glm::vec3(color) * 0.7f, glm::vec3(1.0f, 0.97f, 0.92f), 0.4f + 0.6f * flash), color.a};
            params.x = 3.0f;
            texture = kWhite;
            image = -1;
        } else if (character) {
            params.x += 0.5f;
        }
        AddPart(m.model.file, int(drawn), texture, image, world, color, params);
    }
    if (character) {
        float across = std::max(f.boundsMax.x - f.boundsMin.x, f.boundsMax.z - f.boundsMin.z);
        glm::mat4 shadow = world * Translate({0, 0.03f, 0}) * Scale({across * 1.1f, 1, across * 1.1f});
        Add(kPlane, kWhite, true, shadow, {0, 0, 0, 0.35f}, {4, 0, 0, 0});
    }
}

void SceneBatcher::ReadImpacts(platform::Engine& e, double now) {
    const auto& recent = e.impacts.Recent();
    if (e.impacts.LastSerial() < impactsSeen_) impactsSeen_ = 0;  // another run: start over
    glm::vec3 eye = view_.position;
    if (platform::Object* cam = ActiveCamera(e)) eye = cam->transform.Position();
    for (const auto& im : recent) {
        if (im.serial <= impactsSeen_) continue;
        using K = platform::Impacts::Kind;
        glm::vec3 facing = eye - im.position;
        switch (im.kind) {
            case K::Hit:
            case K::HeavyHit:
                particles_.Spawn(im.kind == K::Hit ? ParticleSystem::Burst::Hit : ParticleSystem::Burst::HeavyHit, im.position, facing);
                struck_[im.object] = im.time;
                if (im.kind == K::HeavyHit) heavyAt_ = im.time;
                break;
            case K::Down: particles_.Spawn(ParticleSystem::Burst::Down, im.position, facing); break;
            case K::HeroHit: heroHitAt_ = im.time; break;
            case K::Win: particles_.Spawn(ParticleSystem::Burst::Win, im.position, facing); break;
        }
    }
    impactsSeen_ = e.impacts.LastSerial();
    std::erase_if(struck_, [now](const auto& s) { return now - s.second > 1.0; });
}

void SceneBatcher::AddParticles() {
    const glm::vec3 forward = view_.forward;
    // The flat meshes face -Z: columns (x, y, forward) with x cross y = forward turn them to the camera.
    auto facing = [&](glm::vec3 p, glm::vec3 x, glm::vec3 y) {
        return glm::mat4(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(forward, 0), glm::vec4(p, 1));
    };
    for (const ParticleSystem::Particle& p : particles_.Live()) {
        if (!Visible(p.position, p.size + 0.2f)) continue;
        glm::mat4 at;
        float speed = glm::length(p.velocity);
        glm::vec3 along = speed > 0.5f ? p.velocity / speed : glm::vec3(0.0f);
        glm::vec3 across = glm::cross(along, forward);
        float side = glm::length(across);  // how much of the flight is seen across the view, 0 to 1
        if (p.puff) {
            at = facing(p.position, camRight_ * p.size, camUp_ * p.size);
        } else if (p.stretch > 0.0f && side > 0.05f) {
            // A spark: a streak along its flight, as wide as the speck, turned about its length to face the view.
            glm::vec3 length = glm::normalize(along - forward * glm::dot(along, forward));
            float seen = p.size + speed * p.stretch * side;
            at = facing(p.position, across * (p.size / side), length * seen);
        } else {
            // A chip: a square (a third bigger, as a tumbling cube's outline is) spinning in the view and
            // flipping over as it goes.
            float a = p.spin * p.age, flip = std::max(0.2f, std::abs(std::cos(a * 0.7f)));
            glm::vec3 x = camRight_ * std::cos(a) + camUp_ * std::sin(a), y = camUp_ * std::cos(a) - camRight_ * std::sin(a);
            at = facing(p.position, x * (p.size * 1.3f), y * (p.size * 1.3f * flip));
        }
        float fade = p.Fade();
        Add(p.puff ? kDisc : kSquare, kWhite, true, at, {glm::vec3(p.color), p.color.a * std::min(1.0f, fade * 2.0f)}, {3, 0, 0, 0});
    }
}

bool SceneBatcher::Encloses(const glm::mat4& box, glm::vec3 point, float margin) {
    glm::vec3 scale{glm::length(glm::vec3(box[0])), glm::length(glm::vec3(box[1])), glm::length(glm::vec3(box[2]))};
    glm::vec3 local = glm::vec3(glm::inverse(box) * glm::vec4(point, 1)) * scale;
    return glm::all(glm::lessThan(glm::abs(local), scale * 0.5f + margin));
}

bool SceneBatcher::HidesHero(const glm::mat4& box) const {
    if (!hasHero_) return false;
    // The sight line from the eye to the hero's chest, in the unit box's own space (slab test).
    glm::mat4 inv = glm::inverse(box);
    glm::vec3 a = glm::vec3(inv * glm::vec4(view_.position, 1)), b = glm::vec3(inv * glm::vec4(hero_, 1));
    glm::vec3 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (std::abs(a[i]) > 0.5f) return false;
            continue;
        }
        float u = (-0.5f - a[i]) / d[i], v = (0.5f - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return t1 > 0.0f && t0 < 0.97f;
}

float SceneBatcher::CharacterAlpha(const platform::Object& o, const glm::mat4& box) const {
    // The hero itself, and whoever it carries, is what the player must see.
    for (const platform::Object* p = &o; p; p = p->Parent())
        if (p->tag == platform::tags::Player) return 1.0f;
    return HidesHero(box) || Encloses(box, view_.position, 0.2f) ? kFadedCharacterAlpha : 1.0f;
}

void SceneBatcher::AddEffect(const platform::Model& m, const platform::Object& o, const glm::mat4& world, float time) {
    glm::vec3 centre = glm::vec3(world[3]);
    particles_.Stream(m.effect, o.CreationIndex(), centre, m.size, m.color, dt_);
    if (m.effect == "fireball") {
        // A white-hot core inside an orange glow; the trail comes from the particles.
        float pulse = 1.0f + 0.12f * std::sin(time * 40.0f);
        Add(kSphere, kWhite, false, Translate(centre) * Scale(glm::vec3(0.42f * pulse)), {1.0f, 0.95f, 0.7f, 1}, {3, 0, 0, 0});
        Add(kSphere, kWhite, true, Translate(centre) * Scale(glm::vec3(0.95f * pulse)), {1.0f, 0.55f, 0.1f, 0.45f}, {3, 0, 0, 0});
    } else if (m.effect == "storm") {
        // Debris whirled round the storm's axis, faster and wider towards the top.
        uint32_t seed = uint32_t(o.CreationIndex()) * 7919u;
        float height = m.size.y * 4.0f;
        for (int i = 0; i < 70; ++i) {
            uint32_t k = seed + uint32_t(i) * 131u;
            float rise = std::fmod(Unit(k) + time * (0.25f + 0.3f * Unit(k + 1)), 1.0f);
            float r = (0.25f + 0.75f * rise) * 0.5f * m.size.x * (0.7f + 0.5f * Unit(k + 4));
            float angle = Unit(k + 2) * 6.2832f + time * (5.0f + 3.0f * Unit(k + 3));
            glm::vec3 p = centre + glm::vec3(std::cos(angle) * r, rise * height - 0.5f * m.size.y, std::sin(angle) * r);
            float piece = 0.08f + 0.14f * Unit(k + 5);
            glm::mat4 at = Translate(p) * glm::rotate(glm::mat4(1.0f), angle * 3.0f, glm::vec3(0.5f, 1, 0.2f)) *
                           Scale({piece, piece * 0.6f, piece * 1.3f});
            float fade = std::min(1.0f, (1.0f - rise) * 4.0f);
            glm::vec3 c = Unit(k + 6) < 0.3f ? glm::vec3(0.35f, 0.3f, 0.25f) : glm::vec3(m.color) * (0.6f + 0.4f * Unit(k + 7));
            Add(kBox, kWhite, true, at, {c, 0.9f * fade}, {0, 0, 0, 0});
        }
    }
}

void SceneBatcher::AddHumanoid(const platform::Model& m, const glm::mat4& world, const HumanoidPose::Input& pose, uint64_t who,
                               float alpha) {
    Fading fading(fading_, alpha < 1.0f);
    float height = std::max(m.size.y, 0.05f);
    float girth = (m.size.x / height) / (0.8f / 1.8f);
    auto parts = HumanoidPose::Pose(pose, height, girth);
    const glm::vec4 lit{0, 0, 0, 0};
    int tex = m.texture.empty() ? kWhite : TextureSlot(m.texture);
    glm::vec3 body = glm::vec3(m.color);
    // Skin and hair vary from person to person.
    static const glm::vec3 skins[] = {{0.96f, 0.76f, 0.6f}, {0.85f, 0.62f, 0.45f}, {0.6f, 0.42f, 0.3f}, {0.98f, 0.84f, 0.72f}};
    static const glm::vec3 hairs[] = {{0.12f, 0.08f, 0.05f}, {0.35f, 0.2f, 0.1f}, {0.85f, 0.7f, 0.35f}, {0.08f, 0.08f, 0.08f}};
    const glm::vec3 skin = skins[who % 4];
    const glm::vec3 hair = hairs[(who / 4) % 4];
    bool torsoDone = false;
    // A struck enemy flashes white for a moment; every character carries a soft rim light.
    float flash = 0.0f;
    if (auto it = struck_.find(who); it != struck_.end())
        flash = float(std::max(0.0, 1.0 - (now_ - it->second) / 0.16));
    auto part = [&](int mesh, int texture, const glm::mat4& at, glm::vec4 color, glm::vec4 params) {
        if (flash > 0.0f) {
            Add(mesh, kWhite, false, at, {glm::mix(glm::vec3(color) * 0.7f, glm::vec3(1.0f, 0.97f, 0.92f), 0.4f + 0.6f * flash), alpha}, {3, 0, 0, 0});
            return;
        }
        color.a *= alpha;
        params.x += 0.5f;  // a half in the mode: lit with a rim
        Add(mesh, texture, false, at, color, params);
    };
    for (auto& p : parts) {
        int mesh = p.mesh == HumanoidPose::Mesh::Box ? kBox : kSphere;
        glm::mat4 at = world * p.local;
        switch (p.role) {
            case HumanoidPose::Role::Skin: part(mesh, kWhite, at, {skin, 1}, lit); break;
            case HumanoidPose::Role::Eyes: part(mesh, kWhite, at, {0.08f, 0.08f, 0.1f, 1}, lit); break;
            case HumanoidPose::Role::Shoes: part(mesh, kWhite, at, {0.15f, 0.15f, 0.18f, 1}, lit); break;
            case HumanoidPose::Role::Hair:
                if (!m.texture.empty()) part(mesh, tex, at, {1, 1, 1, 1}, {1, 0.05f, 0.03f, 0.45f});
                else part(mesh, kWhite, at, {hair, 1}, lit);
                break;
            case HumanoidPose::Role::Body:
            case HumanoidPose::Role::Legs:
                if (!m.texture.empty()) {
                    // The torso shows the whole suit (emblem, belt); limbs take its plain colour.
                    glm::vec4 params = !torsoDone ? glm::vec4(1, 1, 0, 0) : glm::vec4(1, 0.05f, 0.03f, 0.45f);
                    torsoDone = true;
                    part(mesh, tex, at, {1, 1, 1, m.color.a}, params);
                } else {
                    glm::vec3 c = p.role == HumanoidPose::Role::Legs ? body * 0.55f + 0.05f : body;
                    part(mesh, kWhite, at, {c, m.color.a}, lit);
                }
                break;
        }
    }
    glm::mat4 shadow = world * Translate({0, -height / 2 + 0.03f, 0}) * Scale({height * 0.5f, 1, height * 0.5f});
    Add(kPlane, kWhite, true, shadow, {0, 0, 0, 0.35f}, {4, 0, 0, 0});
}

void SceneBatcher::AddStaticModel(const platform::Model& m, const glm::mat4& world) {
    const platform::ModelFile& file = *m.model.file;
    glm::vec3 lo = file.boundsMin, hi = file.boundsMax;
    glm::vec3 centre = glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1.0f));
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
    float radius = 0.5f * glm::length(hi - lo) * scale;
    if (!Visible(centre, radius)) return;
    // The street's small things (benches, lamps, parked cars) are left out where the fog has all but
    // swallowed them and they span a few pixels: most of the city's corners are theirs.
    if (radius < kSmallModel && glm::distance(centre, view_.position) > kNearReach + kReachPerMetre * radius) return;
    ++modelCount_;
    Add(ModelMesh(m.model.file), kWhite, false, world, m.color, {0, 0, 0, 0});
    if (m.shape == platform::Model::Shape::Car) {
        // A car's shadow under its wheels, as the built-in car has.
        glm::mat4 shadow = world * Translate({(lo.x + hi.x) / 2, 0.03f, (lo.z + hi.z) / 2}) * Scale({(hi.x - lo.x) * 1.15f, 1, (hi.z - lo.z) * 1.05f});
        Add(kPlane, kWhite, true, shadow, {0, 0, 0, 0.4f}, {4, 0, 0, 0});
    }
}

void SceneBatcher::AddModel(const platform::Model& m, const platform::Object& o, float time) {
    using Shape = platform::Model::Shape;
    const Shape shape = m.shape;
    glm::mat4 world = o.transform.WorldMatrix() * Translate(m.offset);
    if (m.model.file) {
        const platform::ModelFile& f = *m.model.file;
        if (f.skins.empty() && f.images.empty() && m.texture.empty()) {
            // A street prop, a car, a marker: one mesh, one draw for every copy in view.
            AddStaticModel(m, world);
            return;
        }
        // A character's limbs reach past its rest pose (a kick, lying on the street): a margin of a third.
        glm::vec3 mid = (f.boundsMin + f.boundsMax) * 0.5f;
        float reach = 0.5f * glm::length(f.boundsMax - f.boundsMin) * (f.skins.empty() ? 1.0f : 1.35f);
        float s = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
        if (!Visible(glm::vec3(world * glm::vec4(mid, 1)), reach * s + 0.1f)) return;
        ++modelCount_;
        float alpha = 1.0f;
        if (!f.skins.empty() || shape == Shape::Humanoid)
            alpha = CharacterAlpha(o, world * Translate(mid) * Scale(glm::max(f.boundsMax - f.boundsMin, glm::vec3(0.05f))));
        AddModelFile(m, world, o.Get<platform::Animator>(), o.CreationIndex(), time, alpha);
        return;
    }
    // Characters and cars stand on their object's origin (plus offset), as their body volumes do.
    if (shape == Shape::Humanoid || shape == Shape::Car) world = world * Translate({0, m.size.y / 2, 0});
    glm::vec3 centre = glm::vec3(world[3]);
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
    float radius = 0.5f * glm::length(m.size) * scale;
    if (!Visible(centre, radius + 0.5f)) return;
    ++modelCount_;
    const glm::vec4 lit{0, 0, 0, 0};
    int tex = m.texture.empty() ? kWhite : TextureSlot(m.texture);
    glm::vec4 mode = m.texture.empty() ? lit : glm::vec4(1, 1, 0, 0);

    if (shape == Shape::Humanoid) {
        float phase = float(o.CreationIndex() % 97) * 0.37f;
        AddHumanoid(m, world, HumanoidPose::FromAnimator(o.Get<platform::Animator>(), m, time, phase), o.CreationIndex(),
                    CharacterAlpha(o, world * Scale(m.size)));
        return;
    }
    if (shape == Shape::Car) {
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
    if (shape == Shape::Building) {
        glm::vec3 s = m.size * glm::vec3(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2])));
        // Bays of 3 m, floors of 3.5 m; the window texture holds four of each. Other facades stretch it:
        // "narrow" windows in 2 m bays and 3.2 m floors (a tower), "wide" ones in 4.5 m bays and 4 m floors
        // (offices).
        glm::vec2 cell = m.texture == "narrow" ? glm::vec2(2.0f, 3.2f) : m.texture == "wide" ? glm::vec2(4.5f, 4.0f) : glm::vec2(3.0f, 3.5f);
        glm::vec4 params{2, std::max(1.0f, std::round(s.x / cell.x)) / 4.0f, std::max(1.0f, std::round(s.z / cell.x)) / 4.0f,
                         std::max(1.0f, std::round(s.y / cell.y)) / 4.0f};
        glm::mat4 box = world * Scale(m.size);
        glm::vec4 color = m.color;
        // Whatever stands between the follow camera and the hero fades, so the hero is always seen.
        if (HidesHero(box) || Encloses(box, view_.position, 0.6f)) color.a = 0.22f;
        Add(kBox, kWindows, false, box, color, params);
        // The street darkens where the walls meet it.
        const float reach = 2.2f;
        glm::vec2 foot{m.size.x, m.size.z};
        glm::vec2 apron = foot + 2.0f * reach;
        glm::mat4 shade = world * Translate({0, -m.size.y / 2 + 0.04f, 0}) * Scale({apron.x, 1, apron.y});
        Add(kPlane, kWhite, true, shade, {0, 0, 0, 0.42f}, {5, foot.x / apron.x, foot.y / apron.y, 0});
        return;
    }
    if (shape == Shape::Particles && !m.effect.empty()) {
        AddEffect(m, o, world, time);
        return;
    }
    if (shape == Shape::Particles) {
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
    int mesh = shape == Shape::Sphere ? kSphere : shape == Shape::Capsule ? kCapsule : shape == Shape::Cylinder ? kCylinder
              : shape == Shape::Plane ? kPlane : kBox;
    glm::mat4 box = world * Scale(m.size);
    glm::vec4 color = m.texture.empty() ? m.color : glm::vec4(1, 1, 1, m.color.a);
    if (m.texture == "road" || m.texture == "pavement") {
        // Ground textures repeat by the metre: a road tile is as long as two road widths, a pavement slab 2 m.
        glm::vec3 s = m.size * glm::vec3(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2])));
        if (m.texture == "road") {
            bool alongX = s.x > s.z;
            float width = alongX ? s.z : s.x, length = alongX ? s.x : s.z;
            mode = {6, 1, alongX ? 1.0f : 0.0f, std::max(1.0f, std::round(length / (2.0f * width)))};
        } else {
            mode = {6, std::max(1.0f, std::round(s.x / 2.0f)), 0, std::max(1.0f, std::round(s.z / 2.0f))};
        }
    } else if (m.effect == "glow") {
        mode = {3, 0, 0, 0};
    } else if (mesh != kPlane && m.size.y > 1.2f && (HidesHero(box) || Encloses(box, view_.position, 0.3f))) {
        color.a = std::min(color.a, 0.3f);
    }
    Add(mesh, tex, false, box, color, mode);
}

void SceneBatcher::Gather(platform::Engine& e) {
    float time = float(e.clock.Time());
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            for (auto& c : o->Components())
                if (auto* m = dynamic_cast<platform::Model*>(c.get()); m && m->Enabled()) AddModel(*m, *o, time);
        }
}

void SceneBatcher::SortGroups() {
    // Solids first, then what is see-through. Among the solids the buildings go first (they hide the most)
    // and flat ground last, and each kind runs near to far, so that hidden pixels fail the depth test
    // before they are shaded: the software renderers of desktops are fragment-bound.
    auto rank = [](const Group& g) {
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
