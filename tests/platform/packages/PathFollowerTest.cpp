/*
 * Moves an actor along a list of points, or along the children of a path object, and checks its
 * position, its heading and the action fired at the end. MakeFollower binds that action to an
 * EndCounter on a separate listener object, so a test sees the end of the path as a count. Frames
 * are run for a given time and the actor's transform is compared with distance = speed × time.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/packages/PathFollower.hpp"

using platform::Engine;
using platform::Object;
using platform::PathFollower;

namespace {

// Counts the end-of-path calls it receives.
struct EndCounter : platform::Component {
    int ends = 0;
    void End() { ++ends; }
    // The operation name has to match the onEnd.op set in MakeFollower.
    static void Describe(platform::Describer<EndCounter>& d) { d.Op("End", &EndCounter::End); }
};
STREAK_COMPONENT(EndCounter);

class PathFollowerTest : public ::testing::Test {
protected:
    Engine engine;
    Object* listener = nullptr;
    EndCounter* counter = nullptr;

    void SetUp() override {
        listener = &engine.scenes.Current().CreateObject("Listener");
        // Bound actions find their component by its registered type name, as scene files give it.
        auto c = std::make_unique<EndCounter>();
        // This type name has to match onEnd.component, or the action would not find the counter.
        c->Attach(*listener, "EndCounter");
        // Taken before the move below empties c; from then on the listener owns the counter.
        counter = c.get();
        listener->AddComponent(std::move(c));
    }
    // Pass an empty list when the follower is to take its points from a path object set
    // afterwards.
    PathFollower& MakeFollower(std::vector<glm::vec3> points, float speed) {
        Object& actor = engine.scenes.Current().CreateObject("Actor");
        auto& f = actor.Add<PathFollower>();
        f.points = std::move(points);
        f.speed = speed;
        f.onEnd.target = listener;
        f.onEnd.component = "EndCounter";
        f.onEnd.op = "End";
        return f;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so 1.1 s gives 66 frames even if the product
        // falls just short. It counts frames and not game time, so it also ends when the time
        // scale is 0.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) engine.Frame(1.0f / 60.0f);
    }
};

TEST_F(PathFollowerTest, RunsThePathAtItsSpeedFacingAheadAndCallsTheEndOnce) {
    // 10 m along +Z, then 10 m along +X: 4 s at 5 m/s.
    auto& f = MakeFollower({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 5.0f);
    Object& actor = f.GetObject();
    Seconds(1.0);
    EXPECT_NEAR(actor.transform.Position().z, 5.0f, 0.1f);
    EXPECT_NEAR(actor.transform.Forward().z, 1.0f, 1e-3f);
    Seconds(2.0);  // 15 m: round the corner, 5 m along +X
    EXPECT_NEAR(actor.transform.Position().x, 5.0f, 0.1f);
    // The tight tolerance shows that the corner is not cut: the actor goes all the way to z = 10
    // before it turns along +X.
    EXPECT_NEAR(actor.transform.Position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(actor.transform.Forward().x, 1.0f, 1e-3f);
    EXPECT_EQ(counter->ends, 0);
    Seconds(1.1);
    EXPECT_TRUE(f.Finished());
    EXPECT_EQ(counter->ends, 1);
    EXPECT_NEAR(glm::distance(actor.transform.Position(), glm::vec3(10, 0, 10)), 0.0f, 1e-4f);
    Seconds(2.0);  // stands at the end and does not call again
    EXPECT_EQ(counter->ends, 1);
    EXPECT_NEAR(glm::distance(actor.transform.Position(), glm::vec3(10, 0, 10)), 0.0f, 1e-4f);
}

TEST_F(PathFollowerTest, DisablingStopsItWhereItIsAndEnablingCarriesOn) {
    auto& f = MakeFollower({{0, 0, 0}, {0, 0, 20}}, 4.0f);
    Seconds(1.0);
    f.SetEnabled(false);
    float stoppedAt = f.GetObject().transform.Position().z;
    // The whole path takes 5 s, so ten more seconds would have finished it had the follower kept
    // going.
    Seconds(10.0);
    EXPECT_FLOAT_EQ(f.GetObject().transform.Position().z, stoppedAt);
    EXPECT_EQ(counter->ends, 0);
    f.SetEnabled(true);
    // 16 m remain, which is 4 s at 4 m/s.
    Seconds(5.0);
    EXPECT_EQ(counter->ends, 1);
}

TEST_F(PathFollowerTest, FollowsTheChildrenOfAPathObjectFromWhereItStandsAndStopsWithGameTime) {
    Object& path = engine.scenes.Current().CreateObject("Path");
    // The children's positions are local to the path, so the points lie at x = 100, z = 10 and 20
    // in the world.
    path.transform.localPosition = {100, 0, 0};
    for (float z : {10.0f, 20.0f}) engine.scenes.Current().CreateObject("Point", &path).transform.localPosition = {0, 0, z};
    auto& f = MakeFollower({}, 10.0f);
    f.path = &path;
    // The actor walks to the first point instead of being put on it. After one second at 10 m/s it
    // is therefore at z = 10; starting on the first point it would already be at 20.
    f.startAtFirstPoint = false;
    Object& actor = f.GetObject();
    actor.transform.SetPosition({100, 0, 0});
    engine.SetTimeScale(0.0f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(actor.transform.Position().z, 0.0f);  // a stopped game moves nobody
    engine.SetTimeScale(1.0f);
    Seconds(1.0);
    EXPECT_NEAR(actor.transform.Position().z, 10.0f, 0.2f);
    EXPECT_NEAR(actor.transform.Position().x, 100.0f, 1e-3f);
    Seconds(1.1);
    EXPECT_EQ(counter->ends, 1);
    EXPECT_NEAR(actor.transform.Position().z, 20.0f, 1e-3f);
}

}  // namespace
