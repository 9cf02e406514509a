#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Engine;

// Parts of the game add their process-wide values to the `state` event through reporters registered at
// start-up; the engine adds preferences, time scale, scene and the active screen.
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
