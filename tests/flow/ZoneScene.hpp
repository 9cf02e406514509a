#pragma once
// A small play scene for the pause menu, the objective zones and the driving switch: an engine with a
// memory preference store and initialised ads, the event log collected, a scene source that builds empty
// scenes (so that scene loads can be seen), and helpers to make objects, volumes and let time pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/store/Preferences.hpp"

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

// One engine with its helpers; a fixture holds one, a table of cases makes one per case.
struct World {
    platform::Engine engine;
    std::vector<std::string> logs;
    std::vector<std::string> scenes;  // names of the scenes loaded, in order
    int interstitials = 0;

    World() {
        game::ResetProcessValues();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.services->ads.Initialise();
        engine.scenes.SetSource(std::make_shared<EmptyScenes>());
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
        engine.events.SetSink([this](const std::string& type, nlohmann::json f) {
            if (type == "log") logs.push_back(f["text"].get<std::string>());
            if (type == "ad" && f["call"] == "interstitial") ++interstitials;
            if (type == "scene") scenes.push_back(f["name"].get<std::string>());
        });
    }

    Object& Make(const std::string& name, glm::vec3 pos = {0, 0, 0}, Object* parent = nullptr) {
        Object& o = engine.scenes.Current().CreateObject(name, parent);
        o.transform.SetPosition(pos);
        return o;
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

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    void Seconds(double s) { Frame(static_cast<int>(s * 60.0 + 0.5)); }
    float Scale() const { return engine.clock.Scale(); }
    int Cash() const { return engine.prefs->GetInt(game::keys::CurrentCash); }
    int CountLogs(const std::string& text) const {
        int n = 0;
        for (auto& l : logs) n += l == text;
        return n;
    }
};

class ZoneScene : public ::testing::Test, public World {};

}  // namespace zone_test
