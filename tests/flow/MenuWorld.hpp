#pragma once
// The shipped start-up and menu scenes, loaded in-process: an engine with a memory preference store, the
// real settings and scene files, the event log collected, and helpers to press buttons by name and let
// time pass in headless frames. The play scene is a one-object stand-in, so that the menu's hand-over to it
// can be timed whatever state the play scene's own content is in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/GameVocabulary.hpp"
#include "frontend/common/PointerTarget.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace flow_test {

using platform::Object;

// The game's content, with "Game" replaced by an empty stand-in scene.
class ContentWithStandInGame : public platform::SceneSource {
public:
    explicit ContentWithStandInGame(const std::string& dir) : real_(dir) {}
    std::shared_ptr<const void> Read(const std::string& name) override {
        if (name == "Game") return std::make_shared<int>(0);
        return real_.Read(name);
    }
    std::unique_ptr<platform::Scene> Build(const std::string& name, int index, std::shared_ptr<const void> text) override {
        if (name != "Game") return real_.Build(name, index, std::move(text));
        auto scene = std::make_unique<platform::Scene>(name, index);
        scene->CreateObject("Stand-in");
        return scene;
    }

private:
    platform::SceneLoader real_;
};

class MenuWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    platform::Engine engine;
    std::vector<nlohmann::json> events;  // every event, with its "type" and the game time it came at

    void SetUp() override {
        platform::ProcessValues::ResetAll();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.settings = platform::ReadJsonFile(std::string(STREAK_DATA_DIR) + "/settings.json");
        engine.settings["crossPromotionHost"] = "127.0.0.1:9";  // never out to the network
        engine.scenes.SetSource(std::make_shared<ContentWithStandInGame>(STREAK_DATA_DIR));
        std::vector<std::string> build;
        for (auto& s : engine.settings["scenes"]) build.push_back(s.get<std::string>());
        engine.scenes.SetBuildList(build);
        engine.scenes.waitForReads = true;  // frames here are not paced: switch on the same frame every run
        engine.events.SetSink([this](const std::string& type, nlohmann::json f) {
            f["event"] = type;
            f["gameTime"] = engine.clock.Time();
            events.push_back(std::move(f));
        });
    }

    void Load(const std::string& scene) { ASSERT_TRUE(engine.scenes.LoadNow(scene)) << engine.FailMessage(); }
    // Loads the menu as a player reaches it: consent answered, ads started.
    void OpenMenu() {
        Prefs().SetInt(game::keys::PlayFirst, 1);
        platform::Ads::Of(engine).Initialise();
        Load("Menu");
        Frame();
    }

    platform::Preferences& Prefs() { return *engine.prefs; }
    const std::string& SceneName() { return engine.scenes.Current().Name(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Lets `s` seconds of real time pass.
    void Seconds(double s) { Frame(static_cast<int>(s * 60.0 + 0.5)); }
    // Runs frames until `done` holds (at most `limit` real seconds); returns false if it never did.
    bool RunUntil(const std::function<bool()>& done, double limit = 60.0) {
        for (int i = 0; i < static_cast<int>(limit * 60.0) && !done(); ++i) engine.Frame(kFrame);
        return done();
    }

    Object* Find(const std::string& path) {
        Object* o = engine.scenes.Current().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool On(const std::string& path) {
        Object* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    template <class T>
    T& Get(const std::string& path) {
        Object* o = Find(path);
        T* c = o ? o->Get<T>() : nullptr;
        if (!c) throw std::runtime_error(path + " has no component of the asked type");
        return *c;
    }

    // Presses the one active, interactable button named `name`, as a player (or a script) would: one that
    // a popup or a lock covers cannot be pressed.
    void Press(const std::string& name) {
        std::vector<platform::Button*> found;
        for (platform::Scene* s : {&engine.scenes.Current(), &engine.scenes.Persistent()})
            for (auto& o : s->Objects())
                if (o->name == name && o->ActiveInHierarchy())
                    if (auto* b = o->Get<platform::Button>(); b && b->Enabled() && b->interactable) found.push_back(b);
        ASSERT_EQ(found.size(), 1u) << "buttons named \"" << name << "\" that can be pressed";
        std::string why;
        ASSERT_TRUE(frontend::PointerTarget::Reaches(engine, *found[0], {1920, 1080}, why)) << name << " " << why;
        found[0]->Press();
    }

    std::vector<nlohmann::json> Of(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e["event"] == type) out.push_back(e);
        return out;
    }
    std::vector<nlohmann::json> Ads(const std::string& call) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e.value("call", "") == call && !e.contains("ended")) out.push_back(e);
        return out;
    }
    bool Logged(const std::string& text) const {
        for (auto& e : events)
            if (e["event"] == "log" && e["text"] == text) return true;
        return false;
    }
};

}  // namespace flow_test
