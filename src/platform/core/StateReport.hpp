#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

// The `state` event: the engine's preferences, time scale and scene, the process-wide values of the
// ProcessValues table, and what reporters registered at start-up add (the cross-promotion slots).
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
