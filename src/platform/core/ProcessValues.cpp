/*
 * Resets and reports the entered values through one table of typed addresses.
 */
#include "platform/core/ProcessValues.hpp"

namespace platform {

std::vector<ProcessValues::Entry>& ProcessValues::Table() {
    // Built on first use, so entries can come from initialisers of other files.
    static std::vector<Entry> table;
    return table;
}

void ProcessValues::ResetAll() {
    for (auto& e : Table())
        std::visit([&e](auto* address) { *address = std::get<std::remove_pointer_t<decltype(address)>>(e.start); },
                   e.address);
}

void ProcessValues::Report(nlohmann::json& state) {
    for (auto& e : Table()) std::visit([&](auto* address) { state[e.name] = *address; }, e.address);
}

}  // namespace platform
