/*
 * Returns a fresh copy of one text entry from the current engine's settings, looked up at every
 * call.
 */
#include "flow/Settings.hpp"

#include "platform/core/Engine.hpp"

namespace game {

std::string Setting(const char* key) {
    const auto& s = platform::Engine::Current().settings;
    if (!s.is_object()) return {};
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace game
