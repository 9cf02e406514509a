// The world's drawing without a GL context: which models become which instances, and in what order.
#ifdef STREAK_HAS_DESKTOP
#include "frontend/gl/SceneBatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/model/ModelFile.hpp"
#include "platform/model/ModelLibrary.hpp"

namespace {

using frontend::SceneBatcher;
using Shape = platform::Model::Shape;

class Batching : public ::testing::Test {
protected:
    platform::Engine e;
    SceneBatcher batcher;
    const glm::ivec2 size{640, 360};

    platform::Object& Camera() {
        auto& cam = e.scenes.Current().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<platform::Camera>();
        return cam;
    }
    platform::Model& AddModel(platform::Model::Shape shape, glm::vec3 at, const std::string& texture = "") {
        auto& o = e.scenes.Current().CreateObject("Model");
        o.transform.SetPosition(at);
        auto& m = o.Add<platform::Model>();
        m.shape = shape;
        m.texture = texture;
        return m;
    }
    int Items(SceneBatcher::Mesh mesh, bool transparent) const {
        int n = 0;
        for (auto& g : batcher.Groups())
            if (g.mesh == mesh && g.transparent == transparent) n += int(g.items.size());
        return n;
    }
};

TEST_F(Batching, WithoutACameraThereIsNothingToDraw) {
    AddModel(Shape::Box, {0, 0, 5});
    batcher.Build(e, size);
    EXPECT_FALSE(batcher.GetView().valid);
    EXPECT_EQ(batcher.Models(), 0);
    for (auto& g : batcher.Groups()) EXPECT_TRUE(g.items.empty());
}

TEST_F(Batching, ModelsOutsideTheViewAreLeftOut) {
    Camera();  // at the origin, looking along +Z
    AddModel(Shape::Box, {0, 0, 5});
    AddModel(Shape::Box, {0, 0, -5});
    AddModel(Shape::Sphere, {60, 0, 5});
    batcher.Build(e, size);
    ASSERT_TRUE(batcher.GetView().valid);
    EXPECT_EQ(batcher.Models(), 1);
    EXPECT_EQ(Items(SceneBatcher::kBox, false), 1);
    EXPECT_EQ(Items(SceneBatcher::kSphere, false), 0);
}

TEST_F(Batching, ShapesOfAKindShareOneGroupAndSeeThroughGroupsComeLast) {
    Camera();
    AddModel(Shape::Box, {-1, 0, 8});
    AddModel(Shape::Box, {1, 0, 4});
    AddModel(Shape::Building, {0, 0, 30});
    AddModel(Shape::Humanoid, {0, 0, 6});  // its blob shadow is see-through
    batcher.Build(e, size);
    int boxGroups = 0;
    for (auto& g : batcher.Groups())
        if (g.mesh == SceneBatcher::kBox && g.texture == SceneBatcher::kWhite && !g.transparent && !g.items.empty()) {
            ++boxGroups;
            // Near to far, so hidden pixels fail the depth test early.
            for (size_t i = 1; i < g.items.size(); ++i)
                EXPECT_LE(glm::length(glm::vec3(g.items[i - 1].model[3])), glm::length(glm::vec3(g.items[i].model[3])));
        }
    EXPECT_EQ(boxGroups, 1);
    const auto& groups = batcher.Groups();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().texture, SceneBatcher::kWindows);
    bool seenTransparent = false;
    for (auto& g : groups) {
        if (g.items.empty()) continue;
        if (seenTransparent) {
            EXPECT_TRUE(g.transparent) << "a solid group after a see-through one";
        }
        seenTransparent = seenTransparent || g.transparent;
    }
    EXPECT_TRUE(seenTransparent);
}

TEST_F(Batching, APersonIsMadeOfJointedPartsAndStandsOnItsOrigin) {
    Camera();
    auto& m = AddModel(Shape::Humanoid, {0, 0, 6});
    m.size = {0.8f, 1.8f, 0.8f};
    batcher.Build(e, size);
    int parts = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (auto& g : batcher.Groups())
        if (!g.transparent)
            for (auto& it : g.items) {
                ++parts;
                lowest = std::min(lowest, it.model[3].y);
                highest = std::max(highest, it.model[3].y);
            }
    EXPECT_GE(parts, 10);  // head, torso, upper and lower limbs at the least
    EXPECT_GT(lowest, -0.05f);
    EXPECT_LT(highest, 1.85f);
    EXPECT_GT(highest, 1.4f);
}

TEST_F(Batching, EachNamedTextureGetsOneSlot) {
    Camera();
    AddModel(Shape::Box, {0, 0, 5}, "red suit");
    AddModel(Shape::Box, {1, 0, 5}, "red suit");
    AddModel(Shape::Box, {2, 0, 5}, "blue suit");
    batcher.Build(e, size);
    ASSERT_EQ(batcher.TextureCount(), 4);
    EXPECT_EQ(batcher.TextureName(2), "red suit");
    EXPECT_EQ(batcher.TextureName(3), "blue suit");
    int redItems = 0;
    for (auto& g : batcher.Groups())
        if (g.texture == 2) redItems += int(g.items.size());
    EXPECT_EQ(redItems, 2);
}

TEST_F(Batching, WhatStandsBetweenTheCameraAndTheHeroFades) {
    Camera().transform.SetPosition({0, 2, -10});
    auto& hero = e.scenes.Current().CreateObject("Hero");
    hero.tag = "Player";
    hero.transform.SetPosition({0, 0, 10});
    auto& between = AddModel(Shape::Building, {0, 0, 0});
    between.size = {6, 12, 2};
    auto& aside = AddModel(Shape::Building, {15, 0, 0});
    aside.size = {6, 12, 2};
    batcher.Build(e, size);
    int solid = 0, faded = 0;
    for (auto& g : batcher.Groups())
        if (g.texture == SceneBatcher::kWindows)
            for (auto& it : g.items) (it.color.a < 0.5f ? faded : solid) += 1;
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(solid, 1);
}

// An enemy or a bystander on the sight line fades as a building does; one beside it and the hero do not,
// whether the character is built of shapes or is a skinned model file.
TEST_F(Batching, ACharacterBetweenTheCameraAndTheHeroFades) {
    platform::ModelLibrary library(STREAK_DATA_DIR);
    for (bool file : {false, true}) {
        SCOPED_TRACE(file ? "model file" : "shapes");
        platform::Engine world;
        auto character = [&](const std::string& name, glm::vec3 at, platform::Object* parent = nullptr) {
            auto& o = world.scenes.Current().CreateObject(name, parent);
            o.transform.SetPosition(at);
            auto& m = o.Add<platform::Model>();
            m.shape = Shape::Humanoid;
            m.size = {0.8f, 1.8f, 0.8f};
            if (file) m.model = {"Thug", library.Get("Thug")};
            return &o;
        };
        auto& cam = world.scenes.Current().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<platform::Camera>();
        cam.transform.SetPosition({0, 1.5f, -8});
        auto& hero = world.scenes.Current().CreateObject("Hero");
        hero.tag = "Player";
        hero.transform.SetPosition({0, 0, 0});
        const platform::Object* body = character("Body", {0, 0, 0}, &hero);
        const platform::Object* between = character("Thug", {0, 0, -3});
        const platform::Object* beside = character("Thug", {2.5f, 0, -3});
        SceneBatcher b;
        b.Build(world, size);
        // The lowest and highest opacity of each character's lit parts, told apart by where they are drawn.
        std::map<const platform::Object*, std::pair<float, float>> alpha;
        for (auto& g : b.Groups()) {
            if (g.shading == SceneBatcher::kShadow) continue;
            for (auto& it : g.items) {
                glm::vec3 at = glm::vec3(it.model[3]);
                const platform::Object* who = nullptr;
                for (const platform::Object* o : {body, between, beside})
                    if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(o->transform.Position().x, o->transform.Position().z)) < 1.0f) who = o;
                ASSERT_NE(who, nullptr);
                // The faded one is drawn solid through a pattern, not blended: its body hides its own limbs.
                EXPECT_EQ(g.dithered, who == between);
                EXPECT_FALSE(g.transparent);
                auto [lo, hi] = alpha.try_emplace(who, 1.0f, 0.0f).first->second;
                alpha[who] = {std::min(lo, it.color.a), std::max(hi, it.color.a)};
            }
        }
        ASSERT_EQ(alpha.size(), 3u);
        EXPECT_FLOAT_EQ(alpha[between].second, SceneBatcher::kFadedCharacterAlpha) << "every part of the one in the way fades";
        EXPECT_FLOAT_EQ(alpha[beside].first, 1.0f);
        EXPECT_FLOAT_EQ(alpha[body].first, 1.0f) << "the hero is never faded";
    }
}

// A box after a character of a model file gets a group of its own, not a place among the file's parts,
// whatever order the scene lists them in.
TEST_F(Batching, AShapeNeverJoinsAModelFilesGroup) {
    platform::ModelLibrary library(STREAK_DATA_DIR);
    Camera().transform.SetPosition({0, 1, -6});
    AddModel(Shape::Box, {0, 0, 0}).model = {"Thug", library.Get("Thug")};
    AddModel(Shape::Box, {2, 0, 0});
    batcher.Build(e, size);
    int boxes = 0;
    for (auto& g : batcher.Groups()) {
        if (g.file) EXPECT_EQ(g.items.size(), 1u) << "part " << g.part;
        else if (g.mesh == SceneBatcher::kBox) boxes += int(g.items.size());
    }
    EXPECT_EQ(boxes, 1);
}

TEST_F(Batching, AStruckEnemyFlashesAndTheBlowThrowsSparks) {
    Camera();
    auto& enemy = e.scenes.Current().CreateObject("Thug");
    enemy.transform.SetPosition({0, 0, 6});
    auto& m = enemy.Add<platform::Model>();
    m.shape = Shape::Humanoid;
    m.size = {0.8f, 1.8f, 0.8f};
    auto glowing = [&] {
        int n = 0;
        for (auto& g : batcher.Groups())
            if (!g.transparent)
                for (auto& it : g.items) n += int(it.params.x) == 3 ? 1 : 0;
        return n;
    };
    batcher.Build(e, size);
    EXPECT_EQ(glowing(), 0);
    EXPECT_TRUE(batcher.Particles().Live().empty());
    e.RaiseImpact(platform::Impacts::Kind::Hit, {0, 1.2f, 6}, enemy.CreationIndex());
    batcher.Build(e, size);
    EXPECT_GE(glowing(), 10) << "every part of the body flashes";
    EXPECT_GT(batcher.Particles().Live().size(), 10u);
    // A moment later the flash is over; nothing is raised twice.
    for (int i = 0; i < 20; ++i) e.Frame(1.0f / 60.0f);
    size_t sparks = batcher.Particles().Live().size();
    batcher.Build(e, size);
    EXPECT_EQ(glowing(), 0);
    EXPECT_LE(batcher.Particles().Live().size(), sparks);
}

// A ball close by keeps its fine mesh; the same ball down the street, a few pixels across, takes the coarse one.
TEST_F(Batching, FarSpheresAreDrawnCoarser) {
    Camera();
    AddModel(Shape::Sphere, {0, 0, 4}).size = glm::vec3(0.3f);   // about 12 px in radius on a picture 360 px high
    AddModel(Shape::Sphere, {0, 0, 40}).size = glm::vec3(0.3f);  // about 1 px
    batcher.Build(e, size);
    EXPECT_EQ(Items(SceneBatcher::kSphere, false), 1);
    EXPECT_EQ(Items(SceneBatcher::kFarSphere, false), 1);
}

// Specks are flat shapes turned to the camera: their mesh faces -Z, so the instance's third axis must run
// along the view and its first two span a face the culling keeps (x cross y along the view), whatever the
// speck (sparks streaking, chips spinning, dust puffs, confetti) and wherever the camera looks.
TEST_F(Batching, EverySpeckFacesTheCamera) {
    auto& cam = Camera();
    cam.transform.SetPosition({4, 3, -2});
    cam.transform.LookAt({0, 1, 6});
    e.RaiseImpact(platform::Impacts::Kind::HeavyHit, {0, 1.2f, 6});
    e.RaiseImpact(platform::Impacts::Kind::Down, {0.5f, 0.9f, 6});
    e.RaiseImpact(platform::Impacts::Kind::Win, {0, 0, 6});
    batcher.Build(e, size);
    for (int i = 0; i < 10; ++i) e.Frame(1.0f / 60.0f);  // let them fly, spin and streak
    batcher.Build(e, size);
    const glm::vec3 forward = batcher.GetView().forward;
    int specks = 0;
    for (auto& g : batcher.Groups()) {
        if (g.mesh != SceneBatcher::kSquare && g.mesh != SceneBatcher::kDisc) continue;
        for (auto& it : g.items) {
            glm::vec3 x(it.model[0]), y(it.model[1]), z(it.model[2]);
            ASSERT_GT(glm::length(x), 1e-4f);
            ASSERT_GT(glm::length(y), 1e-4f);
            EXPECT_GT(glm::dot(glm::normalize(z), forward), 0.999f);
            EXPECT_GT(glm::dot(glm::normalize(glm::cross(x, y)), forward), 0.999f) << "the face is turned away and culled";
            ++specks;
        }
    }
    EXPECT_GT(specks, 50);
    EXPECT_EQ(Items(SceneBatcher::kBox, true), 0) << "no speck is drawn as a solid";
}

// Each shading has a program of its own, so a group must hold items of one shading only: a glowing spark in
// a lit group would be drawn lit, a shadow in a lit group as a black box.
TEST_F(Batching, GroupsNeverMixShadings) {
    Camera();
    auto& enemy = e.scenes.Current().CreateObject("Thug");
    enemy.transform.SetPosition({1, 0, 6});
    auto& m = enemy.Add<platform::Model>();
    m.shape = Shape::Humanoid;  // lit parts and a blob shadow
    m.size = {0.8f, 1.8f, 0.8f};
    AddModel(Shape::Building, {-8, 0, 30}).size = {10, 20, 10};  // windows and a contact shade
    AddModel(Shape::Car, {3, 0, 12}).size = {2, 1.5f, 4.4f};     // lamps glow
    AddModel(Shape::Box, {0, 0, 9}).color.a = 0.5f;
    e.RaiseImpact(platform::Impacts::Kind::Hit, {1, 1.2f, 6}, enemy.CreationIndex());  // flash and sparks
    batcher.Build(e, size);
    std::set<SceneBatcher::Shading> seen;
    for (auto& g : batcher.Groups())
        for (auto& it : g.items) {
            int mode = int(it.params.x + 0.01f);
            auto shading = mode == 3 ? SceneBatcher::kGlow : mode == 4 || mode == 5 ? SceneBatcher::kShadow : SceneBatcher::kLit;
            EXPECT_EQ(g.shading, shading) << "mode " << mode << " in a group of another shading";
            seen.insert(g.shading);
        }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Batching, TheHeroStruckReddensTheViewForAMoment) {
    Camera();
    batcher.Build(e, size);
    EXPECT_EQ(batcher.GetView().hurt, 0.0f);
    e.RaiseImpact(platform::Impacts::Kind::HeroHit, {0, 1, 0});
    batcher.Build(e, size);
    EXPECT_GT(batcher.GetView().hurt, 0.9f);
    for (int i = 0; i < 40; ++i) e.Frame(1.0f / 60.0f);
    batcher.Build(e, size);
    EXPECT_EQ(batcher.GetView().hurt, 0.0f);
}

TEST_F(Batching, ACameraWithASubjectTurnsToKeepItInTheMiddle) {
    auto& cam = Camera();
    cam.transform.SetPosition({10, 2, 0});  // looking along +Z, the subject off to its side
    auto& actor = e.scenes.Current().CreateObject("Actor");
    actor.transform.SetPosition({0, 0, 0});
    cam.Get<platform::Camera>()->lookAt = platform::Ref<platform::Object>(actor);
    batcher.Build(e, size);
    glm::vec4 clip = batcher.GetView().viewProj * glm::vec4(0, 1, 0, 1);
    ASSERT_GT(clip.w, 0.0f) << "the subject is in front";
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 0.01f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 0.01f);
}

TEST_F(Batching, CharactersOfAModelFileShareOneDrawAPartEachWithABonePaletteOfTheirOwn) {
    platform::ModelLibrary library(STREAK_DATA_DIR);
    Camera().transform.SetPosition({0, 1, -6});
    std::vector<platform::Animator*> animators;
    for (float x : {-1.0f, 1.0f}) {
        platform::Model& m = AddModel(Shape::Box, {x, 0, 0});
        m.model = {"Thug", library.Get("Thug")};
        animators.push_back(&m.GetObject().Add<platform::Animator>());
    }
    animators[1]->clip = "Kicking";
    animators[1]->clipTime = 0.3f;
    batcher.Build(e, size);
    const platform::ModelFile& f = *library.Get("Thug");
    const size_t joints = f.skins[0].joints.size();
    ASSERT_EQ(batcher.Bones().size(), 2 * joints) << "a palette each";
    int groups = 0;
    std::set<float> firstBones;
    for (auto& g : batcher.Groups()) {
        if (!g.file) continue;
        ++groups;
        ASSERT_EQ(g.items.size(), 2u) << "both thugs in one instanced draw";
        for (auto& it : g.items) firstBones.insert(it.params.y);
    }
    EXPECT_EQ(groups, int(std::count_if(f.parts.begin(), f.parts.end(), [](const auto& p) { return !p.farVersion; })));
    EXPECT_EQ(firstBones, (std::set<float>{0.0f, float(joints)}));
    // The kicking one's palette is not the standing one's.
    float apart = 0.0f;
    for (size_t j = 0; j < joints; ++j)
        apart = std::max(apart, glm::length(glm::vec3(batcher.Bones()[j][3] - batcher.Bones()[joints + j][3])));
    EXPECT_GT(apart, 0.2f);
}

// Down the street a character spans a few dozen pixels: it is drawn with its parts' far versions, posed
// by the same palette; one close by keeps its own parts.
TEST_F(Batching, ACharacterFarFromTheCameraIsDrawnWithItsFarVersions) {
    platform::ModelLibrary library(STREAK_DATA_DIR);
    Camera().transform.SetPosition({0, 1, -6});
    for (float z : {0.0f, 40.0f}) {
        platform::Model& m = AddModel(Shape::Box, {0, 0, z});
        m.model = {"Thug", library.Get("Thug")};
    }
    batcher.Build(e, size);
    const platform::ModelFile& f = *library.Get("Thug");
    std::map<bool, std::set<float>> drawnBy;  // far version or not -> the z of the characters drawn so
    for (auto& g : batcher.Groups()) {
        if (!g.file) continue;
        for (auto& it : g.items) drawnBy[f.parts[size_t(g.part)].farVersion].insert(it.model[3].z);
    }
    EXPECT_EQ(drawnBy[false], (std::set<float>{0.0f}));
    EXPECT_EQ(drawnBy[true], (std::set<float>{40.0f}));
}

TEST_F(Batching, TheShopStandShowsTheLookTurning) {
    batcher.BuildStand("look blue", 0.0f, {420, 420});
    ASSERT_TRUE(batcher.GetView().valid);
    auto torsoFacing = [&] {
        for (auto& g : batcher.Groups())
            if (g.texture > SceneBatcher::kWindows && batcher.TextureName(g.texture) == "look blue" && !g.items.empty())
                return glm::normalize(glm::vec3(g.items.front().model[2]));
        return glm::vec3(0.0f);
    };
    glm::vec3 a = torsoFacing();
    ASSERT_GT(glm::length(a), 0.5f) << "the look's suit is on the stand";
    batcher.BuildStand("look blue", 1.0f, {420, 420});
    EXPECT_LT(glm::dot(a, torsoFacing()), 0.9f) << "a second later the model has turned";
}

// A street prop of three materials, 1 m across.
std::shared_ptr<const platform::ModelFile> Prop() {
    auto f = std::make_shared<platform::ModelFile>();
    f->materials = {{"Paint", {1, 1, 1, 1}, -1}, {"Stone", {0.5f, 0.5f, 0.5f, 1}, -1}, {"GlowLamp", {1, 1, 0.8f, 1}, -1}};
    for (int k = 0; k < 3; ++k) {
        platform::ModelPart p;
        p.material = k;
        p.vertices = {{{-0.5f, 0, 0}}, {{0.5f, 0, 0}}, {{0, 1, 0}}};
        p.indices = {0, 1, 2};
        f->parts.push_back(p);
    }
    f->boundsMin = {-0.5f, 0, -0.5f};
    f->boundsMax = {0.5f, 1, 0.5f};
    return f;
}

TEST_F(Batching, AModelFileIsOneDrawWhateverItsMaterialsAndSmallOnesFarAwayAreLeftOut) {
    Camera();
    auto prop = Prop();
    for (float z : {4.0f, 9.0f, 30.0f, 150.0f}) AddModel(Shape::Box, {0, 0, z}).model.file = prop;
    auto& car = AddModel(Shape::Car, {2, 0, 12});
    car.model.file = Prop();
    batcher.Build(e, size);
    ASSERT_EQ(batcher.ModelFiles().size(), 2u);
    EXPECT_EQ(batcher.ModelFiles()[0], prop);
    int propItems = 0, propGroups = 0;
    for (auto& g : batcher.Groups())
        if (g.mesh == SceneBatcher::kMeshCount && !g.items.empty()) {
            ++propGroups;
            propItems += int(g.items.size());
        }
    EXPECT_EQ(propGroups, 1);
    EXPECT_EQ(propItems, 3) << "the one 150 m out spans a few pixels in the fog";
    EXPECT_EQ(batcher.Models(), 4);
    EXPECT_EQ(Items(SceneBatcher::kPlane, true), 1) << "the car's shadow; props have none";
}

}  // namespace
#endif
