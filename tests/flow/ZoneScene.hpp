#pragma once
// A small play scene for the pause menu, the objective zones and the driving switch: the shared scene set-up
// with initialised ads, a scene source that builds empty scenes (so that scene loads can be seen), and
// helpers to make zones, visitors and panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/LevelMasterHandler.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/physics/Volume.hpp"
#include "support/SceneWorld.hpp"

namespace zone_test {

using platform::Object;
using platform::Volume;

// Builds every scene it is asked for as an empty scene of that name.
class EmptyScenes : public platform::SceneSource {
public:
    std::shared_ptr<const void> Read(const std::string& name) override { return std::make_shared<std::string>(name); }
    std::unique_ptr<platform::Scene> Build(const std::string& name, int index, std::shared_ptr<const void>) override {
        return std::make_unique<platform::Scene>(name, index);
    }
};

// A fixture holds one, a table of cases makes one per case.
struct World : testing_support::SceneWorld {
    World() {
        platform::Ads::Of(engine).Initialise();
        engine.scenes.SetSource(std::make_shared<EmptyScenes>());
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
    }

    // An object with a trigger sphere, far from everything unless placed.
    Object& Visitor(const std::string& tag, glm::vec3 pos = {0, 0, -100}) {
        Object& o = Make("Visitor " + tag, pos);
        o.tag = tag;
        o.Add<Volume>().radius = 0.4f;
        return o;
    }
    // A trigger box zone carrying the component T.
    template <class T>
    T& Zone(glm::vec3 pos = {0, 0, 0}, glm::vec3 size = {2, 2, 2}) {
        Object& o = Make("Zone", pos);
        auto& v = o.Add<Volume>();
        v.shape = Volume::Shape::Box;
        v.size = size;
        return o.Add<T>();
    }
    // The level controller: tag "GameController" with a LevelMasterHandler (no level roots).
    game::LevelMasterHandler& Controller() {
        Object& o = Make("GameController");
        o.tag = game::tags::GameController;
        return o.Add<game::LevelMasterHandler>();
    }
    Object& Panel(const std::string& name) {
        Object& o = Make(name);
        o.SetActive(false);
        return o;
    }

    float Scale() const { return engine.clock.Scale(); }
    int Cash() const { return engine.prefs->GetInt(game::keys::CurrentCash); }
};

class ZoneScene : public ::testing::Test, public World {};

}  // namespace zone_test
