#include "platform/core/StateReport.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/store/Preferences.hpp"

namespace platform {

nlohmann::json StateReport::Collect() {
    Engine& e = Engine::Current();
    nlohmann::json s = nlohmann::json::object();
    nlohmann::json prefs = nlohmann::json::object();
    if (e.prefs)
        for (auto& [k, v] : e.prefs->All()) prefs[k] = v;
    s["prefs"] = prefs;
    s["timescale"] = e.clock.Scale();
    s["scene"] = e.scenes.Current().Name();
    ProcessValues::Report(s);
    for (auto& r : Reporters()) r(s);
    return s;
}

}  // namespace platform
