#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/look/MarkerMotion.hpp"

using platform::MarkerMotion;

namespace {

struct Placement {
    glm::vec3 position;
    glm::quat rotation;
    float alpha;
};

Placement Of(const platform::Object& o) { return {o.transform.localPosition, o.transform.localRotation, o.Get<platform::Model>()->color.a}; }

}  // namespace

// Each kind of motion moves what it says, from where the scene put the marker, and nothing moves while
// the game stands still.
TEST(MarkerMotion, TurnsBobsAndBreathesInGameTimeAndStandsStillWithTheGame) {
    struct Case {
        const char* what;
        float turn, bob, pulse;
        bool moves, turns, breathes;
    } cases[] = {
        {"turn", 90, 0, 0, false, true, false},
        {"bob", 0, 0.2f, 0, true, false, false},
        {"pulse", 0, 0, 0.5f, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Engine e;
        platform::Object& o = e.scenes.Current().CreateObject("Marker");
        o.transform.localPosition = {4, 1, -2};
        o.transform.SetLocalEulerAngles({0, 30, 0});
        o.Add<platform::Model>().color = {0.2f, 1, 0.4f, 0.8f};
        auto& m = o.Add<MarkerMotion>();
        m.turnSpeed = c.turn;
        m.bob = c.bob;
        m.pulse = c.pulse;
        m.period = 2.0f;
        const Placement set = Of(o);
        e.Frame(1.0f / 60);
        for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);  // half a second: a quarter of a breath
        const Placement later = Of(o);
        EXPECT_EQ(glm::distance(later.position, set.position) > 0.05f, c.moves);
        EXPECT_NEAR(later.position.x, 4.0f, 1e-5f);
        EXPECT_EQ(glm::angle(later.rotation * glm::inverse(set.rotation)) > 0.2f, c.turns);
        EXPECT_EQ(later.alpha < set.alpha - 0.05f, c.breathes);
        EXPECT_LE(later.alpha, set.alpha);

        e.SetTimeScale(0);  // paused, or a popup over the level
        for (int i = 0; i < 60; ++i) e.Frame(1.0f / 60);
        const Placement paused = Of(o);
        EXPECT_EQ(paused.position, later.position);
        EXPECT_EQ(paused.rotation, later.rotation);
        EXPECT_EQ(paused.alpha, later.alpha);

        // A whole number of periods later a bob and a breath are back where they began.
        e.SetTimeScale(1);
        m.elapsed = 4.0f;
        e.Frame(0.0f);
        EXPECT_NEAR(Of(o).position.y, set.position.y, 1e-4f);
        EXPECT_NEAR(Of(o).alpha, set.alpha, 1e-4f);
    }
}
