#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// The black-box record of a run: scene loads, log lines, ad requests, time-scale changes, preference
// writes, opened addresses, errors. A frontend installs a sink (the headless runner writes JSON Lines).
class EventLog {
public:
    using Sink = std::function<void(const std::string& type, nlohmann::json fields)>;
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void Emit(const std::string& type, nlohmann::json fields = nlohmann::json::object()) const {
        if (sink_) sink_(type, std::move(fields));
    }
    // Log lines also go to standard error when `echo` is set.
    void Log(const std::string& text) const;
    bool echo = false;

private:
    Sink sink_;
};

}  // namespace platform
