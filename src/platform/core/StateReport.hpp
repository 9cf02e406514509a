#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Engine;

// The `state` event: the engine's preferences, time scale, scene and active screen, the process-wide values
// of the ProcessValues table, and what reporters registered at start-up add (the cross-promotion slots).
class StateReport {
public:
    using Reporter = std::function<void(nlohmann::json&)>;
    static std::vector<Reporter>& Reporters() {
        static std::vector<Reporter> r;
        return r;
    }
    static bool Add(Reporter r) {
        Reporters().push_back(std::move(r));
        return true;
    }
    static nlohmann::json Collect();
    // The name of the panel on top that fills at least a sixth of the screen, else the current scene's name.
    static std::string ActiveScreen(Engine& engine);
};

}  // namespace platform
