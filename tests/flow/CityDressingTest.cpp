// The city as shipped: what stands in the street is solid, and none of it stands in a level's way (where
// the hero starts, the straight way to each objective, the runaway cars' paths).
#include <glm/gtc/quaternion.hpp>

#include "FlowScene.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/PathFollower.hpp"
#include "platform/physics/WorldShape.hpp"

namespace flow_test {
namespace {

// Loads the real game scene from the shipped data for each test, so a failure here points to the
// placing of things in that data.
class CityDressingTest : public FlowScene {
protected:
    void SetUp() override {
        FlowScene::SetUp();
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
        game::MenuHandler::levelIndex = 1;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded scene.
        ASSERT_TRUE(engine.scenes.LoadNow("Game")) << engine.FailMessage();
    }
    Object* Find(const std::string& path) { return engine.scenes.Current().FindPath(path); }
    // Collects the object itself and everything below it, parents before children.
    static void Under(Object& o, std::vector<Object*>& out) {
        out.push_back(&o);
        for (Object* c : o.Children()) Under(*c, out);
    }
    std::vector<Object*> Under(const std::string& path) {
        std::vector<Object*> out;
        // A path that does not exist gives an empty list and no failure, which is why both tests
        // also check that they found something.
        if (Object* o = Find(path)) Under(*o, out);
        return out;
    }
    // The solid volumes of the street furniture and the parked cars.
    std::vector<platform::WorldShape> StreetSolids() {
        // Shapes are taken in world space as things stand after the load. Triggers are left out
        // because they block nobody.
        std::vector<platform::WorldShape> out;
        for (const char* group : {"/City/Street", "/City/Parked Cars"})
            for (Object* o : Under(group))
                for (auto& c : o->Components())
                    if (auto* v = dynamic_cast<platform::Volume*>(c.get()); v && !v->isTrigger) out.push_back(platform::WorldShape::Of(*v));
        return out;
    }
};

TEST_F(CityDressingTest, EverythingInTheStreetThatIsDrawnIsSolid) {
    int drawn = 0;
    for (const char* group : {"/City/Street", "/City/Parked Cars"})
        for (Object* o : Under(group)) {
            auto* m = o->Get<platform::Model>();
            if (!m) continue;
            ++drawn;
            // The solid volume must sit on the same object as the model; one on a parent or child
            // does not count.
            bool solid = false;
            for (auto& c : o->Components())
                if (auto* v = dynamic_cast<platform::Volume*>(c.get()); v && !v->isTrigger && v->Enabled()) solid = true;
            EXPECT_TRUE(solid) << o->name << " can be run through";
        }
    // Guards against passing on nothing, for example after a group has been renamed.
    EXPECT_GT(drawn, 100);
}

TEST_F(CityDressingTest, NothingInTheStreetStandsInALevelsWay) {
    const auto solids = StreetSolids();
    ASSERT_FALSE(solids.empty());
    const glm::vec3 up{0, 1, 0};
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Object* root = Find("/Level " + std::to_string(level));
        ASSERT_NE(root, nullptr);
        Object* start = Find("/Level " + std::to_string(level) + "/Start");
        ASSERT_NE(start, nullptr);
        // Each way as a capsule a little wider than a car, knee to head high.
        std::vector<std::pair<std::string, platform::WorldShape>> ways;
        // Heights are dropped, so a way runs level even if its ends do not. With the axis at 1.6
        // and a radius of 1.5 it covers heights from 0.1 to 3.1, and anything lower is not in the
        // way.
        auto way = [&](const std::string& what, glm::vec3 a, glm::vec3 b) {
            a.y = b.y = 0.0f;
            ways.push_back({what, platform::WorldShape::Capsule(a + up * 1.6f, b + up * 1.6f, 1.5f)});
        };
        const glm::vec3 from = start->transform.Position();
        // Equal ends make the capsule a ball around the start.
        way("the start", from, from);
        std::vector<Object*> all;
        Under(*root, all);
        for (Object* o : all) {
            if (auto* marker = o->Get<platform::MinimapMarker>(); marker && marker->objective)
                way("the way to " + o->name, from, o->transform.Position());
            // The path's children are its points in order. The first stretch leads from the
            // follower to point 1, the next from point 1 to point 2, and none leads back from the
            // last to the first.
            if (auto* f = o->Get<platform::PathFollower>(); f && f->path.Get()) {
                glm::vec3 prev = o->transform.Position();
                for (Object* p : f->path.Get()->Children()) {
                    way(o->name + "'s path", prev, p->transform.Position());
                    prev = p->transform.Position();
                }
            }
            // The place where a car stands is checked by itself, so a car without a path is
            // covered too.
            if (o->Get<platform::Model>() && o->name == "Car") way("the car", o->transform.Position(), o->transform.Position());
        }
        // Each way is held against each solid without stopping at the first overlap, so one run
        // names all the pieces that have to move.
        for (const auto& [what, w] : ways)
            for (const platform::WorldShape& s : solids)
                EXPECT_FALSE(platform::WorldShape::Overlap(w, s)) << "something in the street blocks " << what << " near ("
                                                                  << s.center.x << ", " << s.center.z << ")";
    }
}

}  // namespace
}  // namespace flow_test
