/*
 * Checks which volumes touch, and which contact reports their objects hear, in what order. Objects
 * carrying a ContactLog write each enter and exit into one shared list; a test moves, disables or
 * destroys something, runs a frame and compares the lines gathered since the last look with the
 * expected ones. ContactCount confirms that the physics world's own record agrees with the
 * reports. A table of shape pairs then tests the overlap geometry by itself and through a physics
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"

using platform::Engine;
using platform::Object;
using platform::Volume;

namespace {

// Writes every contact its object hears into a shared log: "<listener> enter <other>".
struct ContactLog : platform::Component {
    // Has to be set before the first contact, as both hooks write through it. The list belongs to
    // the test fixture.
    std::vector<std::string>* log = nullptr;
    void OnContactEnter(Volume& other) override { log->push_back(GetObject().name + " enter " + other.GetObject().name); }
    void OnContactExit(Volume& other) override { log->push_back(GetObject().name + " exit " + other.GetObject().name); }
};

// Switches off whatever it touches, the way a pickup disappears when collected.
struct SwitchOffOnEnter : platform::Component {
    // Runs in the middle of the reporting, so the contact being reported ends while others are
    // still waiting for their turn.
    void OnContactEnter(Volume& other) override { other.GetObject().SetActive(false); }
};

class Contacts : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> log;

    // The volume keeps its default shape, a sphere of radius 0.5, so two of these touch when their
    // centres are less than 1 m apart. The position is set in world space, also for a child.
    Object& Make(const std::string& name, glm::vec3 pos, bool trigger, Object* parent = nullptr) {
        Object& o = engine.scenes.Current().CreateObject(name, parent);
        o.transform.SetPosition(pos);
        auto& v = o.Add<Volume>();
        v.isTrigger = trigger;
        o.Add<ContactLog>().log = &log;
        return o;
    }
    void Step() { engine.Frame(1.0f / 60); }
    // Empties the log as it hands it over, so each check sees only what came after the previous
    // one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(Contacts, EnterAndExitFollowMovement) {
    Make("Zone", {0, 0, 0}, true);
    Object& runner = Make("Runner", {5, 0, 0}, false);
    Step();
    EXPECT_TRUE(Take().empty());

    runner.transform.SetPosition({0.6f, 0, 0});
    Step();
    // One contact gives two reports, one to each side, with the object made first hearing first;
    // the count below is still 1.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Runner", "Runner enter Zone"}));
    EXPECT_EQ(engine.physics->ContactCount(), 1u);

    runner.transform.SetPosition({0.9f, 0, 0});  // still touching: nothing new
    Step();
    EXPECT_TRUE(Take().empty());

    runner.transform.SetPosition({1.1f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone exit Runner", "Runner exit Zone"}));
    EXPECT_EQ(engine.physics->ContactCount(), 0u);
}

TEST_F(Contacts, OnlyPairsWithATriggerOnDifferentObjectsTouch) {
    Make("Wall", {0, 0, 0}, false);
    Make("Crate", {0.5f, 0, 0}, false);          // solid against solid: no contact
    Object& zone = Make("Zone", {20, 0, 0}, true);
    // The two volumes of Zone overlap completely but share an object, so they give no contact with
    // each other. Each of them touches Child separately, which is why the four lines below are the
    // same pair of reports twice.
    zone.Add<Volume>().isTrigger = true;          // a second volume on the same object
    Object& child = Make("Child", {20.3f, 0, 0}, false, &zone);  // its own child may touch it
    (void)child;
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Child", "Child enter Zone", "Zone enter Child",
                                                "Child enter Zone"}));
}

// However the other party goes away, the survivor hears the exit; the leaving side hears it only while
// its object is still live.
TEST_F(Contacts, SurvivorHearsExitWhenTheOtherGoes) {
    struct Case {
        const char* name;
        // Takes both objects so that a case can act on the coin itself or on its parent.
        void (*leave)(Object& coin, Object& holder);
        bool immediate;  // heard before the next frame
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"volume switched off", [](Object& c, Object&) { c.Get<Volume>()->SetEnabled(false); }, true,
         {"Hero exit Coin", "Coin exit Hero"}},
        {"object deactivated", [](Object& c, Object&) { c.SetActive(false); }, true, {"Hero exit Coin"}},
        {"parent deactivated", [](Object&, Object& h) { h.SetActive(false); }, true, {"Hero exit Coin"}},
        {"object destroyed", [](Object& c, Object&) { Engine::Current().Destroy(c); }, false, {"Hero exit Coin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, alongside the fixture's own. The destroy case goes through
        // Engine::Current(), which therefore has to yield this one.
        Engine e;
        log.clear();
        auto make = [&](const char* name, bool trigger, Object* parent) -> Object& {
            Object& o = e.scenes.Current().CreateObject(name, parent);
            o.Add<Volume>().isTrigger = trigger;
            o.Add<ContactLog>().log = &log;
            return o;
        };
        // Hero and Coin both stay at the origin and so touch from the first frame. Hero is made
        // first and is therefore first in the log.
        make("Hero", false, nullptr);
        Object& holder = e.scenes.Current().CreateObject("Holder");
        Object& coin = make("Coin", true, &holder);
        e.Frame(1.0f / 60);
        ASSERT_EQ(Take(), (std::vector<std::string>{"Hero enter Coin", "Coin enter Hero"}));

        c.leave(coin, holder);
        // Destroy takes effect only with the next frame; until then nothing may be heard.
        if (!c.immediate) {
            EXPECT_TRUE(log.empty());
            e.Frame(1.0f / 60);
        }
        EXPECT_EQ(Take(), c.heard);
        EXPECT_EQ(e.physics->ContactCount(), 0u);
        // One more frame shows that the exit is not reported a second time.
        e.Frame(1.0f / 60);
        EXPECT_TRUE(Take().empty());
    }
}

// Entries come in registration order; a hook that switches off what it touched ends that contact before
// the next one is reported.
TEST_F(Contacts, HooksThatSwitchThingsOffKeepReportsInOrder) {
    Object& magnet = Make("Magnet", {0, 0, 0}, true);
    // Added after the ContactLog from Make, so the log has its "enter" line before this hook
    // switches the other object off.
    magnet.Add<SwitchOffOnEnter>();
    Object& first = Make("First", {0.3f, 0, 0}, false);
    Make("Second", {-0.3f, 0, 0}, false);
    Step();
    // First and Second never hear Magnet: each is switched off by Magnet's hook before its own
    // enter report, and an inactive object hears no exit either. The two are solid, so they make
    // no contact with each other although they overlap.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Magnet enter First", "Magnet exit First", "Magnet enter Second",
                                                "Magnet exit Second"}));
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(engine.physics->ContactCount(), 0u);
}

// The table rows fill these fields by position, so reordering them would silently change the
// cases. A row may stop early and take the defaults for the rest.
struct Placed {
    Volume::Shape shape;
    glm::vec3 position;
    glm::vec3 euler{0.0f};
    // Applied to all three axes. At 2 the sphere's radius is 1, and 1 + 0.5 reaches a sphere 1.4
    // away; unscaled, 0.5 + 0.5 does not.
    float scale = 1.0f;
    glm::vec3 center{0.0f};
};

struct OverlapCase {
    const char* name;
    Placed a, b;
    // Holds for both the direct overlap test and the contact count after a frame.
    bool touching;
};

// Unit shapes: sphere radius 0.5, box 1x1x1, capsule radius 0.5 height 2 (core from -0.5 to 0.5).
TEST(Shapes, OverlapTable) {
    using S = Volume::Shape;
    // Many rows come in pairs just either side of touching. A box face 0.7 from a sphere's centre
    // is out of reach of its 0.5 radius, but turned by 45 degrees the box reaches out 0.707 and
    // leaves 1.2 - 0.707 = 0.493. Crossed capsules touch when their cores are less than 1 apart:
    // at 1.4 the gap from the upright core's end is 0.9, at 1.6 it is 1.1. The lying capsule meets
    // the box edge below 0.5 + 0.707 = 1.207, hence 1.15 and 1.25.
    const OverlapCase cases[] = {
        {"sphere clear of box face", {S::Sphere, {0, 0, 0}}, {S::Box, {1.2f, 0, 0}}, false},
        {"sphere reaches box turned 45", {S::Sphere, {0, 0, 0}}, {S::Box, {1.2f, 0, 0}, {0, 45, 0}}, true},
        {"sphere off box corner", {S::Sphere, {0.9f, 0.9f, 0}}, {S::Box, {0, 0, 0}}, false},
        {"sphere on box corner", {S::Sphere, {0.8f, 0.8f, 0}}, {S::Box, {0, 0, 0}}, true},
        {"scaled sphere", {S::Sphere, {0, 0, 0}, {0, 0, 0}, 2.0f}, {S::Sphere, {1.4f, 0, 0}}, true},
        {"unscaled sphere", {S::Sphere, {0, 0, 0}}, {S::Sphere, {1.4f, 0, 0}}, false},
        {"offset centre", {S::Sphere, {0, 0, 0}, {0, 0, 0}, 1.0f, {1, 0, 0}}, {S::Sphere, {1.8f, 0, 0}}, true},
        {"capsules crossed, touching", {S::Capsule, {0, 0, 0}}, {S::Capsule, {0, 1.4f, 0}, {0, 0, 90}}, true},
        {"capsules crossed, apart", {S::Capsule, {0, 0, 0}}, {S::Capsule, {0, 1.6f, 0}, {0, 0, 90}}, false},
        {"capsules side by side", {S::Capsule, {0, 0, 0}}, {S::Capsule, {0.95f, 0.3f, 0}}, true},
        {"capsules end to end", {S::Capsule, {0, 0, 0}}, {S::Capsule, {0, 2.1f, 0}}, false},
        {"capsule under box", {S::Capsule, {0, 0, 0}}, {S::Box, {0, 1.4f, 0}}, true},
        {"capsule below box", {S::Capsule, {0, 0, 0}}, {S::Box, {0, 1.6f, 0}}, false},
        {"lying capsule under box edge", {S::Capsule, {0, 0, 0}, {0, 0, 90}}, {S::Box, {0, 1.15f, 0}, {45, 0, 0}}, true},
        {"lying capsule clear of box edge", {S::Capsule, {0, 0, 0}, {0, 0, 90}}, {S::Box, {0, 1.25f, 0}, {45, 0, 0}}, false},
        {"boxes apart", {S::Box, {0, 0, 0}}, {S::Box, {1.1f, 0, 0}}, false},
        {"box turned into box", {S::Box, {0, 0, 0}}, {S::Box, {1.1f, 0, 0}, {0, 45, 0}}, true},
        // Only an edge-against-edge axis tells these two apart.
        {"box edges crossing", {S::Box, {0, 0, 0}, {30, 0, 45}}, {S::Box, {0, 1.195f, 0.690f}, {75, 0, 0}}, true},
        {"box edges just apart", {S::Box, {0, 0, 0}, {30, 0, 45}}, {S::Box, {0, 1.264f, 0.730f}, {75, 0, 0}}, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With a new engine per row, the pair under test is the only one in the scene and the
        // count can only be 0 or 1.
        Engine engine;
        auto place = [&](const Placed& p, bool trigger) -> Volume& {
            Object& o = engine.scenes.Current().CreateObject(trigger ? "A" : "B");
            o.transform.SetPosition(p.position);
            o.transform.SetEulerAngles(p.euler);
            o.transform.localScale = glm::vec3(p.scale);
            auto& v = o.Add<Volume>();
            v.shape = p.shape;
            v.isTrigger = trigger;
            v.center = p.center;
            return v;
        };
        // One of the two has to be a trigger, since two solids make no contact and the count would
        // stay 0.
        Volume& a = place(c.a, true);
        Volume& b = place(c.b, false);
        // Asked before any frame has run, so the answer has to come from the transforms and shapes
        // as just set. Both directions are tried because the result must not depend on which shape
        // is asked.
        EXPECT_EQ(a.Overlaps(b), c.touching);
        EXPECT_EQ(b.Overlaps(a), c.touching);
        // The physics step has to find the same answer as the direct test, so a touching pair
        // dropped before the exact check would show up here.
        engine.Frame(1.0f / 60);
        EXPECT_EQ(engine.physics->ContactCount(), c.touching ? 1u : 0u);
    }
}

}  // namespace
