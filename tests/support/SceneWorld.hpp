#pragma once
// One engine set up as a play scene's tests need it: the process-wide values back at their start, a memory
// preference store, and the event log read as a player would notice it (log lines, interstitials shown,
// scenes loaded). A fixture derives from SceneTest; a table of cases makes one SceneWorld per case.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/GameVocabulary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/store/Preferences.hpp"

namespace testing_support {

struct SceneWorld {
    platform::Engine engine;
    std::vector<std::string> logs;
    std::vector<std::string> scenes;  // names of the scenes loaded, in order
    int interstitials = 0;

    SceneWorld() {
        platform::ProcessValues::ResetAll();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.events.SetSink([this](const std::string& type, nlohmann::json f) {
            if (type == "log") logs.push_back(f["text"].get<std::string>());
            if (type == "ad" && f["call"] == "interstitial") ++interstitials;
            if (type == "scene") scenes.push_back(f["name"].get<std::string>());
        });
    }

    platform::Object& Make(const std::string& name, glm::vec3 pos = {0, 0, 0}, platform::Object* parent = nullptr) {
        platform::Object& o = engine.scenes.Current().CreateObject(name, parent);
        o.transform.SetPosition(pos);
        return o;
    }
    platform::Preferences& Prefs() { return *engine.prefs; }

    // Headless frames of 1/60 s.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    // Lets `s` seconds of real time pass (game time runs slower or stands still with the scale).
    void Seconds(double s) { Frame(static_cast<int>(s * 60.0 + 0.5)); }
    // Runs frames until `s` seconds of game time have passed, or until game time stops.
    void GameSeconds(double s) {
        double end = engine.clock.Time() + s - 1e-6;
        while (engine.clock.Time() < end && engine.clock.Scale() > 0.0f) Frame();
    }

    int CountLogs(const std::string& text) const {
        int n = 0;
        for (auto& l : logs) n += l == text;
        return n;
    }
    // One-shot sounds of `clip` played so far.
    int Shots(const std::string& clip) const {
        int n = 0;
        for (auto& s : engine.sounds.Pending()) n += s.clip == clip;
        return n;
    }
};

class SceneTest : public ::testing::Test, public SceneWorld {};

}  // namespace testing_support
