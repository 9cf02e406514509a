// The goal markers as shipped: they stand still behind a level's objective and come alive once the player
// has read it.
#include <glm/gtc/quaternion.hpp>

#include "FlowScene.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/look/MarkerMotion.hpp"

namespace flow_test {
namespace {

// Snapshot of a marker. The comparison is exact, so a change in a single part is enough to make
// two snapshots differ.
struct Seen {
    glm::vec3 position;
    glm::quat rotation;
    float alpha;
    bool operator==(const Seen& o) const { return position == o.position && rotation == o.rotation && alpha == o.alpha; }
};

// Each case builds its own world, so a marker's motion starts afresh. The level number is a static
// and would carry over, which is why it is set before each load.
TEST(GoalMarkers, StandStillBehindTheObjectiveAndMoveInPlay) {
    struct Case {
        int level;
        const char* marker;
    } cases[] = {
        {3, "/Level 3/Injured Woman/Marker/Beacon"},
        {3, "/Level 3/Injured Woman/Marker/Ring"},
        {8, "/Level 8/Finish/Lights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        testing_support::SceneWorld w;
        platform::Ads::Of(w.engine).Initialise();
        w.engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        w.engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
        game::MenuHandler::levelIndex = c.level;
        ASSERT_TRUE(w.engine.scenes.LoadNow("Game")) << w.engine.FailMessage();
        w.engine.Frame(1.0f / 60);
        platform::Object* m = w.engine.scenes.Current().FindPath(c.marker);
        ASSERT_TRUE(m && m->Get<platform::MarkerMotion>() && m->ActiveInHierarchy());
        auto seen = [&] { return Seen{m->transform.Position(), m->transform.Rotation(), m->Get<platform::Model>()->color.a}; };
        const Seen first = seen();
        // Forty frames of 1/60 s are about 0.67 s, the same span as after the press, so the two
        // halves differ only in whether the objective has been read.
        for (int i = 0; i < 40; ++i) w.engine.Frame(1.0f / 60);
        EXPECT_TRUE(seen() == first) << "moved behind the objective";
        // The button is tried at its path first and then by name among the active objects.
        platform::Object* ok = w.engine.scenes.Current().FindPath("/Canvas/Objective/Objective Next");
        if (!ok)
            for (auto& o : w.engine.scenes.Current().Objects())
                if (o->name == "Objective Next" && o->ActiveInHierarchy()) ok = o.get();
        ASSERT_TRUE(ok && ok->Get<platform::Button>());
        // Pressing the real button also tests its wiring in the scene, which a direct call to a
        // handler would pass by.
        ok->Get<platform::Button>()->Press();
        for (int i = 0; i < 40; ++i) w.engine.Frame(1.0f / 60);
        EXPECT_FALSE(seen() == first) << "still in play";
    }
}

}  // namespace
}  // namespace flow_test
