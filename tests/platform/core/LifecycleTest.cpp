/*
 * Checks when the engine calls a component's hooks and how long objects live. Most tests put
 * Recorders on objects; these write "name:hook" lines into a journal owned by the test, which is
 * compared after each step. Creating, activating and deactivating show at once, while start, frame
 * and late hooks need Frame to run. Destroying waits for the end of a frame, so handles are read
 * after it. The rest covers lookups, transforms, scene replacement and how hooks are found from a
 * class.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "support/Recorder.hpp"

using platform::Engine;
using platform::Object;
using platform::Ref;
using testing_support::Recorder;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Takes the journal by value, so the caller's own stays whole. The colon keeps the match to a full
// hook name.
std::vector<std::string> Without(std::vector<std::string> j, const std::string& hook) {
    std::erase_if(j, [&](const std::string& s) { return s.ends_with(":" + hook); });
    return j;
}
}  // namespace

TEST(Lifecycle, HooksRunInOrderCreateActivateStartFrameLate) {
    Engine e;
    std::vector<std::string> j;
    auto& a = e.scenes.Current().CreateObject("A");
    a.Add<Recorder>(&j);
    EXPECT_EQ(j, (std::vector<std::string>{"A:create", "A:activate"}));
    e.Frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"A:create", "A:activate", "A:start", "A:frame", "A:late"}));
    a.SetActive(false);
    a.SetActive(true);
    e.Frame(kFrame);
    // Skips the five lines checked above. No second "A:start" appears: switching an object off and
    // on again activates it anew but doesn't start it twice.
    EXPECT_EQ(std::vector<std::string>(j.begin() + 5, j.end()),
              (std::vector<std::string>{"A:deactivate", "A:activate", "A:frame", "A:late"}));
}

TEST(Lifecycle, InactiveParentHoldsBackChildrenUntilSwitchedOn) {
    Engine e;
    std::vector<std::string> j;
    auto& root = e.scenes.Current().CreateObject("Root");
    // Switched off before the child exists, so the child never has an active moment in which its
    // hooks could run.
    root.SetActive(false);
    auto& child = e.scenes.Current().CreateObject("Child", &root);
    child.Add<Recorder>(&j).quiet = true;
    e.Frame(kFrame);
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(e.FindByName("Child"), nullptr);  // lookups find active objects only
    root.SetActive(true);
    // The held-back hooks run inside SetActive, before any frame; start still waits for the frame.
    EXPECT_EQ(j, (std::vector<std::string>{"Child:create", "Child:activate"}));
    e.Frame(kFrame);
    EXPECT_EQ(j.back(), "Child:start");
    EXPECT_EQ(e.FindByName("Child"), &child);
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotActivatedOrCalled) {
    Engine e;
    std::vector<std::string> j;
    auto& a = e.scenes.Current().CreateObject("A");
    auto& r = a.Add<Recorder>(&j);
    r.SetEnabled(false);
    // Drops what adding and disabling wrote, so that the journal shows just what a frame does to a
    // disabled component.
    j.clear();
    e.Frame(kFrame);
    EXPECT_EQ(Without(j, "late"), (std::vector<std::string>{}));  // no start, no frame while disabled
    EXPECT_EQ(j, (std::vector<std::string>{}));
    r.SetEnabled(true);
    e.Frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"A:activate", "A:start", "A:frame", "A:late"}));
}

TEST(Lifecycle, SpawnedDuringFrameStartsBeforeItsFirstFrameHook) {
    // Makes an object from inside a frame hook, while the engine is going through its components.
    // The flag limits it to one, and the journal pointer must be set before the first frame.
    struct Spawner : platform::Component {
        std::vector<std::string>* j;
        bool done = false;
        void OnFrame() override {
            if (done) return;
            done = true;
            auto& o = GetObject().GetScene().CreateObject("Late");
            o.Add<Recorder>(j).quiet = false;
        }
    };
    Engine e;
    std::vector<std::string> j;
    auto& s = e.scenes.Current().CreateObject("S").Add<Spawner>();
    s.j = &j;
    e.Frame(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"Late:create", "Late:activate"}));
    // The newcomer gets no frame hook in the frame it was made; it starts in the next one first.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Late:frame"), 0);
    e.Frame(kFrame);
    auto start = std::find(j.begin(), j.end(), "Late:start");
    auto frame = std::find(j.begin(), j.end(), "Late:frame");
    ASSERT_NE(start, j.end());
    EXPECT_LT(start, frame);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    // Looks the victim up right after destroying it, within the same hook. Clearing the target
    // makes it act once.
    struct Killer : platform::Component {
        Object* target = nullptr;
        bool seenAfter = false;
        void OnFrame() override {
            if (!target) return;
            Destroy(*target);
            seenAfter = Engine::Current().FindByName("Victim") != nullptr;
            target = nullptr;
        }
    };
    Engine e;
    std::vector<std::string> j;
    auto& victim = e.scenes.Current().CreateObject("Victim");
    auto& child = e.scenes.Current().CreateObject("Kid", &victim);
    child.Add<Recorder>(&j).quiet = true;
    // Handles are taken while both objects live; afterwards the references to them must not be
    // used, and only the handles can tell that they are gone.
    Ref<Object> vref(victim), cref(child);
    auto& k = e.scenes.Current().CreateObject("K").Add<Killer>();
    // Runs with no target yet, so that the child has started before it is destroyed.
    e.Frame(kFrame);
    k.target = &victim;
    e.Frame(kFrame);
    EXPECT_TRUE(k.seenAfter);  // still there during the frame
    EXPECT_FALSE(vref);
    EXPECT_FALSE(cref);        // children go with their parent
    EXPECT_EQ(Without(j, "start"), (std::vector<std::string>{"Kid:create", "Kid:activate", "Kid:deactivate", "Kid:destroy"}));
}

// Frames where nothing was destroyed skip the sweep's scan; an object destroyed while its scene was not
// the engine's must still go once it is moved into one that is.
TEST(Lifecycle, AnObjectDestroyedOffStageGoesOnceMovedIntoTheCurrentScene) {
    Engine e;
    e.Frame(kFrame);
    // Never given to the engine, so frames pass it by although the object in it is already marked
    // as destroyed.
    platform::Scene side("Side");
    auto& stray = side.CreateObject("Stray");
    Ref<Object> ref(stray);
    e.Destroy(stray);
    e.Frame(kFrame);
    e.Frame(kFrame);
    EXPECT_TRUE(ref);  // not in a scene the engine sweeps
    side.MoveRootTo(stray, e.scenes.Current());
    e.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST(Handles, ReadEmptyAfterDestroyAndNeverPointAtASlotReuser) {
    Engine e;
    auto& a = e.scenes.Current().CreateObject("A");
    Ref<Object> ra(a);
    e.Destroy(a);
    e.Frame(kFrame);
    EXPECT_FALSE(ra);
    auto& b = e.scenes.Current().CreateObject("B");  // may reuse A's slot
    // Checked again once another object exists: a handle that knew only the slot would now find B.
    EXPECT_FALSE(ra);
    EXPECT_EQ(Ref<Object>(b).Get(), &b);
}

TEST(Lookup, FindsTheActiveObjectByTagAndByName) {
    Engine e;
    auto& off = e.scenes.Current().CreateObject("Hero");
    off.tag = "Player";
    off.SetActive(false);
    auto& on = e.scenes.Current().CreateObject("Hero");
    on.tag = "Player";
    EXPECT_EQ(e.FindWithTag("Player"), &on);
    EXPECT_EQ(e.FindByName("Hero"), &on);
    EXPECT_EQ(e.FindWithTag("player"), nullptr);  // tags compare exactly
}

TEST(Transforms, WorldPoseThroughParentsAndEulerAnglesIn0To360) {
    Engine e;
    auto& parent = e.scenes.Current().CreateObject("P");
    parent.transform.localPosition = {10, 0, 0};
    parent.transform.SetEulerAngles({0, 90, 0});
    auto& child = e.scenes.Current().CreateObject("C", &parent);
    child.transform.localPosition = {0, 0, 1};  // one metre ahead of the parent
    glm::vec3 p = child.transform.Position();
    // A quarter turn about the vertical axis carries the child's local z onto the world's x, so 1
    // ahead of a parent at x = 10 is 11.
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Sets the world position, which has to be turned back through the parent's pose to give the
    // local one.
    child.transform.SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(child.transform.Position()), 0, 1e-4);
    struct Case { glm::vec3 in, out; };
    // Angles come back wrapped: -90 reads as 270, -10 as 350, and a full 360 as 0.
    for (Case c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{30, 45, 10}, {30, 45, 10}}, Case{{-10, 0, 0}, {350, 0, 0}},
                   Case{{0, 360, 0}, {0, 0, 0}}}) {
        parent.transform.SetEulerAngles(c.in);
        glm::vec3 got = parent.transform.EulerAngles();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.out[i], 1e-3) << "axis " << i;
    }
    parent.transform.SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(parent.transform.Forward().x, 1, 1e-5);
    // The target is a point in the world, not a direction, hence the parent's own position is
    // added.
    parent.transform.LookAt(parent.transform.Position() + glm::vec3(0, 0, -5));
    EXPECT_NEAR(parent.transform.Forward().z, -1, 1e-5);
    // The step is a limit: 3 of the 10 metres are covered here, while the next line's target, 1
    // metre off, is reached and not overshot.
    EXPECT_EQ(platform::Transform::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), glm::vec3(3, 0, 0));
    EXPECT_EQ(platform::Transform::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), glm::vec3(1, 0, 0));
}

TEST(KeepAlive, PersistentObjectsSurviveSceneReplacement) {
    Engine e;
    std::vector<std::string> j;
    auto& kept = e.scenes.Current().CreateObject("Kept");
    kept.Add<Recorder>(&j).quiet = true;
    auto& gone = e.scenes.Current().CreateObject("Gone");
    gone.Add<Recorder>(&j).quiet = true;
    // Must come before Adopt, which takes the current scene away together with the objects still
    // in it.
    e.scenes.Current().MoveRootTo(kept, e.scenes.Persistent());
    e.scenes.Adopt(std::make_unique<platform::Scene>("Next"));
    e.Frame(kFrame);
    EXPECT_NE(e.FindByName("Kept"), nullptr);
    EXPECT_EQ(e.FindByName("Gone"), nullptr);
    EXPECT_NE(std::find(j.begin(), j.end(), "Gone:destroy"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "Kept:destroy"), j.end());
}

// The engine calls a component's per-step hooks only when its class overrides them; the finding is made
// from the class, so it holds for every compiler, through intermediate classes and for hidden overrides.
namespace hooks {
struct Plain : platform::Component {};
struct FrameOnly : platform::Component {
    void OnFrame() override {}
};
struct FromFrameOnly : FrameOnly {};
struct AllThree : FromFrameOnly {
    void OnFixedStep() override {}
    void OnLateFrame() override {}
};
// Its override is private, as a class's members are by default, so naming it from outside would
// not compile.
class Hidden : public platform::Component {
    void OnLateFrame() override {}
};
}  // namespace hooks

TEST(Lifecycle, PerStepHooksAreFoundFromTheClass) {
    struct Case {
        // Found from the type alone; no component has to be made.
        platform::ComponentHooks got;
        bool fixed, frame, late;
    } cases[] = {
        {platform::HooksOf<hooks::Plain>(), false, false, false},
        {platform::HooksOf<hooks::FrameOnly>(), false, true, false},
        {platform::HooksOf<hooks::FromFrameOnly>(), false, true, false},
        {platform::HooksOf<hooks::AllThree>(), true, true, true},
        {platform::HooksOf<hooks::Hidden>(), false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.fixed, c.fixed);
        EXPECT_EQ(c.got.frame, c.frame);
        EXPECT_EQ(c.got.late, c.late);
    }
}
