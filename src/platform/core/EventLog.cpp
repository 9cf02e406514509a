/*
 * Passes log text to the installed sink and optionally to standard error.
 */
#include "platform/core/EventLog.hpp"

#include <cstdio>

namespace platform {

void EventLog::Log(const std::string& text) const {
    if (echo) std::fprintf(stderr, "%s\n", text.c_str());
    Emit("log", {{"text", text}});
}

}  // namespace platform
