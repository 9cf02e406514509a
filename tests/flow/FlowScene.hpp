#pragma once
// A small play scene for level and HUD tests: an engine with a memory preference store, the event log
// collected, and helpers to make objects and let time pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/GameVocabulary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace flow_test {

using platform::Object;

class FlowScene : public ::testing::Test {
protected:
    platform::Engine engine;
    std::vector<std::string> logs;
    int interstitials = 0;

    void SetUp() override {
        game::ResetProcessValues();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.services->ads.Initialise();
        engine.events.SetSink([this](const std::string& type, nlohmann::json f) {
            if (type == "log") logs.push_back(f["text"].get<std::string>());
            if (type == "ad" && f["call"] == "interstitial") ++interstitials;
        });
    }

    Object& Make(const std::string& name, Object* parent = nullptr, bool active = true) {
        Object& o = engine.scenes.Current().CreateObject(name, parent);
        o.SetActive(active);
        return o;
    }
    platform::Text& MakeText(const std::string& name) { return Make(name).Add<platform::Text>(); }

    platform::Preferences& Prefs() { return *engine.prefs; }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    void Seconds(double s) { Frame(static_cast<int>(s * 60.0 + 0.5)); }
    int CountLogs(const std::string& text) const {
        int n = 0;
        for (auto& l : logs) n += l == text;
        return n;
    }
};

}  // namespace flow_test
