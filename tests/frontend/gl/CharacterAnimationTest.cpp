// Which clip a character plays from its animation controller, the cross-fade between clips, and what the
// game's own models do with them (the files of data/models, as the art scripts made them).
#include "frontend/gl/CharacterAnimation.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "flow/MenuHandler.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/model/ModelLibrary.hpp"
#include "platform/store/Preferences.hpp"

namespace {

using frontend::CharacterAnimation;

// These names go straight to Load, and the death, clip-list and far-version tests walk the whole
// list, so a name added here comes under all three.
const char* const kKinds[] = {"Hero", "Thug", "Stoneman", "Superhero", "Woman", "Bystander"};

// The library is a function-local static: built on the first call, then shared by the tests that
// run in the same process.
std::shared_ptr<const platform::ModelFile> Load(const std::string& name) {
    static platform::ModelLibrary library(STREAK_DATA_DIR);
    return library.Get(name);
}

// Every vertex of `f` posed by `pose`, in the model's space.
std::vector<glm::vec3> Skinned(const platform::ModelFile& f, const std::vector<platform::NodePose>& pose) {
    std::vector<glm::mat4> palette;
    // One palette, built with index 0, serves the vertices of all the parts, so their joint
    // numbers must refer to it. Far versions sit in the same list of parts and are posed too.
    f.Palette(0, f.Globals(pose), palette);
    std::vector<glm::vec3> out;
    for (const auto& part : f.parts)
        for (const auto& v : part.vertices) {
            // The matrix starts at zero because it gathers a weighted sum of four joint matrices.
            // The weights have to add up to 1: with a sum of 0.5 the point would land half way to
            // the origin, since the w of the result is dropped.
            glm::mat4 s(0.0f);
            for (int i = 0; i < 4; ++i) s += palette[v.joints[i]] * v.weights[i];
            out.push_back(glm::vec3(s * glm::vec4(v.position, 1)));
        }
    return out;
}

// Returns the highest y, not the extent, and hands back the lowest through `lowest`: points at
// -0.01 and 1.8 give 1.8 and -0.01. An empty list leaves `lowest` at 1e9, which fails the callers'
// upper bounds on it.
float Height(const std::vector<glm::vec3>& points, float& lowest) {
    float lo = 1e9f, hi = -1e9f;
    for (const glm::vec3& p : points) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    lowest = lo;
    return hi;
}

}  // namespace

TEST(CharacterAnimation, TheControllersParametersChooseTheClip) {
    auto hero = Load("Hero");
    struct Case {
        const char* name;
        std::function<void(platform::Animator&)> set;
        std::string clip;
        bool loop;
    };
    // The rows also fix what outranks what. A punch 0.1 s in wins over Speed 1, the same kind of
    // clip at 3 s gives way to the idle, and Dead or Died wins over both movement and an attack
    // still under way.
    const Case cases[] = {
        {"standing", [](platform::Animator&) {}, "Idle", true},
        {"a slow push of the stick", [](platform::Animator& a) { a.SetFloat("Speed", 0.3f); }, "Walk", true},
        {"full deflection", [](platform::Animator& a) { a.SetFloat("Speed", 1.0f); }, "Run", true},
        {"high speed", [](platform::Animator& a) { a.SetFloat("Speed", 2.0f); }, "Sprint", true},
        {"an enemy walking up", [](platform::Animator& a) { a.SetBool("Walking", true); }, "Walk", true},
        {"a punch just started", [](platform::Animator& a) { a.SetFloat("Speed", 1.0f); a.clip = "Punching2"; a.clipTime = 0.1f; }, "Punching2", false},
        {"a punch that is over", [](platform::Animator& a) { a.clip = "Punching1"; a.clipTime = 3.0f; }, "Idle", true},
        {"a trigger the model has no clip for", [](platform::Animator& a) { a.clip = "Wave"; a.clipTime = 0.1f; }, "Idle", true},
        {"the hero dead (the bool alone)", [](platform::Animator& a) { a.SetBool("Dead", true); a.SetFloat("Speed", 1.0f); }, "Death", false},
        {"an enemy died mid-punch", [](platform::Animator& a) { a.clip = "Attacking"; a.clipTime = 0.1f; a.SetBool("Died", true); }, "Death", false},
    };
    for (const Case& c : cases) {
        // A fresh animator for each row, so no parameter or clip time set by one case reaches the
        // next.
        platform::Animator a;
        c.set(a);
        CharacterAnimation::Choice choice = CharacterAnimation::Choose(*hero, &a, "Idle", 10.0f);
        EXPECT_EQ(choice.clip, c.clip) << c.name;
        EXPECT_EQ(choice.loop, c.loop) << c.name;
    }
    // None of the rows above expects "Lying", so this answer can have come only from the clip name
    // passed in.
    EXPECT_EQ(CharacterAnimation::Choose(*hero, nullptr, "Lying", 1.0f).clip, "Lying") << "no controller: the model's own clip";
}

// The calls to Pose depend on each other: the same object and the same 7 carry the clip being left
// from one call to the next, and the clock moves from 1.0 to 1.3. Sample takes no part in that
// state and supplies the unblended poses to compare with.
TEST(CharacterAnimation, AChangeOfClipCrossFadesAndASecondPunchStartsAgain) {
    auto f = Load("Thug");
    CharacterAnimation anim;
    const int arm = f->FindNode("UpperArm.R");
    // A missing node gives a negative index, which the cast to size_t in `rotation` would turn
    // into a huge one, so the test has to stop here.
    ASSERT_GE(arm, 0);
    auto rotation = [&](const std::vector<platform::NodePose>& p) { return p[size_t(arm)].rotation; };
    CharacterAnimation::Choice idle{"Idle", 1.0f, true};
    // The returned pose is not needed; the call gives the punch an idle to fade from.
    anim.Pose(*f, 7, idle, 1.0f);
    // A punch starts at t = 1: half way through the fade the arm is between where the idle and the punch put it.
    CharacterAnimation::Choice punch{"Punching1", 0.0f, false};
    glm::quat start = rotation(anim.Pose(*f, 7, punch, 1.0f));
    // a * inverse(b) is the turn that leads from b to a, so its angle, in radians, measures how
    // far apart the two rotations are.
    EXPECT_LT(glm::angle(start * glm::inverse(rotation(CharacterAnimation::Sample(*f, "Idle", 1.0f, true)))), 0.01f)
        << "the fade starts where the idle was";
    glm::quat mid = rotation(anim.Pose(*f, 7, {"Punching1", CharacterAnimation::kFade / 2, false}, 1.0f + CharacterAnimation::kFade / 2));
    // The idle is sampled half a fade later than at the start, because the clip being left keeps
    // playing while it fades out.
    glm::quat idleThen = rotation(CharacterAnimation::Sample(*f, "Idle", 1.0f + CharacterAnimation::kFade / 2, true));
    glm::quat punchThen = rotation(CharacterAnimation::Sample(*f, "Punching1", CharacterAnimation::kFade / 2, false));
    float whole = glm::angle(punchThen * glm::inverse(idleThen));
    // Without a real difference between the two poses the half-way check would prove nothing, and
    // its tolerance, a tenth of `whole`, would shrink towards zero.
    ASSERT_GT(whole, 0.1f) << "the punch moves the arm";
    // If the clips put the arm 0.8 apart, the blended arm must be 0.4 from the idle, give or take
    // 0.08.
    EXPECT_NEAR(glm::angle(mid * glm::inverse(idleThen)), whole / 2, whole * 0.1f);
    // Past the fade the punch alone.
    glm::quat late = rotation(anim.Pose(*f, 7, {"Punching1", 0.16f, false}, 1.16f));
    // This holds only while kFade is shorter than 0.16 s; a longer fade needs a later sample here.
    EXPECT_LT(glm::angle(late * glm::inverse(rotation(CharacterAnimation::Sample(*f, "Punching1", 0.16f, false)))), 1e-3f);
    // The same trigger again (its clip time back to 0) fades from the first punch into the second.
    glm::quat again = rotation(anim.Pose(*f, 7, {"Punching1", 0.0f, false}, 1.3f));
    // The first punch began at 1.0 and the clock now reads 1.3, hence 0.3. It was last posed at
    // 0.16, so the outgoing clip must be carried on to the present moment, not frozen where it was
    // last drawn.
    EXPECT_LT(glm::angle(again * glm::inverse(rotation(CharacterAnimation::Sample(*f, "Punching1", 0.3f, false)))), 0.01f)
        << "the fade starts from the first punch where it had got to";
}

TEST(CharacterAnimation, EveryKindsDeathEndsLyingOnTheStreetWithNoLimbThroughIt) {
    // The end of a death, and the injured woman's pose on the street.
    for (const char* kind : kKinds)
        for (const char* clip : {"Death", "Lying"}) {
            auto f = Load(kind);
            ASSERT_GE(f->FindClip(clip), 0) << kind;
            float lowest = 0.0f;
            float standing = Height(Skinned(*f, f->RestPose()), lowest);
            float end = f->clips[size_t(f->FindClip(clip))].duration;
            // Sampled at its full duration without looping, so that the last pose is held and the
            // time does not wrap round to the beginning.
            std::vector<glm::vec3> down = Skinned(*f, CharacterAnimation::Sample(*f, clip, end, false));
            float top = Height(down, lowest);
            EXPECT_GT(lowest, -0.03f) << kind << " " << clip << ": nothing sinks into the street";
            EXPECT_LT(lowest, 0.05f) << kind << " " << clip << ": the body rests on the street";
            // The limit scales with the kind's own rest pose: a top at 1.8 allows at most 0.81
            // when down.
            EXPECT_LT(top, standing * 0.45f) << kind << " " << clip << ": lying down (a knee up at most), not crouching";
        }
}

// The figures the scenes lay on the street (the cutscenes' injured woman, level 3's), as placed: the clip
// lays them down, so their objects only turn them about the vertical; tipped over as well, they would lie
// with their legs in the air.
TEST(CharacterAnimation, TheScenesLyingFiguresLieOnTheStreetAsPlaced) {
    int seen = 0;
    for (const char* scene : {"Menu", "Game"}) {
        // Process-wide values outlive an Engine, so they are cleared before each scene to keep the
        // first from affecting the second.
        platform::ProcessValues::ResetAll();
        platform::Engine e;
        e.prefs = std::make_unique<platform::Preferences>();
        e.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        e.scenes.SetBuildList({"Startup", "Menu", "Game"});
        game::MenuHandler::levelIndex = 3;
        ASSERT_TRUE(e.scenes.LoadNow(scene)) << e.FailMessage();
        for (auto& o : e.scenes.Current().Objects()) {
            const auto* m = o->Get<platform::Model>();
            // Objects without a model file are passed over before the file is dereferenced below.
            if (!m || !m->model.file || m->clip != "Lying") continue;
            ++seen;
            const platform::ModelFile& f = *m->model.file;
            // The offset is applied first and the object's matrix after it, so the offset turns
            // and scales with the object.
            const glm::mat4 world = o->transform.WorldMatrix() * glm::translate(glm::mat4(1.0f), m->offset);
            std::vector<glm::vec3> placed;
            for (const glm::vec3& p : Skinned(f, CharacterAnimation::Sample(f, m->clip, 0.5f, true)))
                placed.push_back(glm::vec3(world * glm::vec4(p, 1)));
            float lowest = 0.0f;
            const float top = Height(placed, lowest);
            // Heights are judged from the parent's y, or from 0 without a parent: under a parent
            // at 2 the lowest point must lie between 1.97 and 2.05.
            const float street = o->Parent() ? o->Parent()->transform.Position().y : 0.0f;
            EXPECT_GT(lowest, street - 0.03f) << scene << " " << o->name << ": nothing sinks into the street";
            EXPECT_LT(lowest, street + 0.05f) << scene << " " << o->name << ": she rests on the street";
            EXPECT_LT(top - lowest, 0.75f) << scene << " " << o->name << ": lying flat (a knee up at most)";
        }
    }
    // The loop skips whatever does not match, so without this count a renamed clip would let the
    // test pass with nothing checked.
    EXPECT_GE(seen, 3);
}

TEST(CharacterAnimation, EveryKindHasTheClipsTheGameAsksFor) {
    const char* clips[] = {"Idle", "Walk", "Run", "Sprint", "Punching1", "Punching2", "Kicking", "Fireball", "Storm",
                           "PunchReaction", "KickReaction", "FireballReaction", "Death", "Attacking", "Clap",
                           "Drive", "Lying", "Carried"};
    for (const char* kind : kKinds) {
        auto f = Load(kind);
        for (const char* clip : clips) EXPECT_GE(f->FindClip(clip), 0) << kind << " has " << clip;
        // at(0) throws if the model has no skin, which also fails the test. A skin with exactly
        // kMaxJoints joints still passes.
        EXPECT_LE(f->skins.at(0).joints.size(), size_t(platform::ModelFile::kMaxJoints)) << kind;
    }
}

// What a character is drawn with down the street: far fewer triangles, each one of the near body's own (its
// place, colour, picture place and weights), with the same material and skin.
TEST(CharacterAnimation, EveryKindsFarVersionIsItsOwnBodyWithFewerCorners) {
    for (const char* kind : kKinds) {
        auto f = Load(kind);
        size_t near = 0, far = 0;
        for (const platform::ModelPart& part : f->parts) {
            // Far versions are reached through the near part that points to them, so counting them
            // here as well would add them to the near total.
            if (part.farVersion || part.skin < 0) continue;
            // `far` is an index into the same list of parts, negative when there is none, so it is
            // checked before it is used.
            ASSERT_GE(part.far, 0) << kind;
            const platform::ModelPart& down = f->parts[size_t(part.far)];
            EXPECT_TRUE(down.farVersion);
            EXPECT_EQ(down.material, part.material);
            EXPECT_EQ(down.skin, part.skin);
            near += part.indices.size();
            far += down.indices.size();
            // The match is exact, with no tolerance: a far corner must copy a near one, so moving
            // or averaging corners while thinning the mesh fails here.
            for (const platform::ModelVertex& v : down.vertices) {
                bool own = false;
                for (const platform::ModelVertex& w : part.vertices)
                    own = own || (v.position == w.position && v.uv == w.uv && v.color == w.color && v.weights == w.weights && v.joints == w.joints);
                ASSERT_TRUE(own) << kind << ": a far corner that is not the body's";
            }
        }
        // Whole-number form of far / near < 0.6: with 3000 near indices, 1799 far ones pass and
        // 1800 do not. A model with no skinned part fails too, as 0 < 0 is false.
        EXPECT_LT(far * 10, near * 6) << kind << ": at most six tenths of the triangles";
    }
}
