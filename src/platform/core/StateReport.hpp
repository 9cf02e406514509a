#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

// Parts of the game add their process-wide values to the `state` event through reporters registered at
// start-up; the engine adds preferences, time scale and scene.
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
};

}  // namespace platform
