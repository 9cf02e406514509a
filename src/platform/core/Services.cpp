/*
 * Checks web addresses before they are opened and answers whether the internet is reachable, both
 * through replaceable hooks.
 */
#include "platform/core/Services.hpp"

#include <optional>

#include "platform/core/Engine.hpp"
#include "platform/web/Reachability.hpp"
#include "platform/web/WebAddress.hpp"

namespace platform {

bool IsWebAddress(const std::string& address) {
    std::string reason;
    return WebAddress::Parse(address, reason).has_value();
}

Services::Services(Engine& engine) : reachability(SystemInternetReachable), engine_(engine) {}

void Services::OpenAddress(const std::string& address) {
    std::string reason;
    std::optional<WebAddress> checked = WebAddress::Parse(address, reason);
    if (!checked) {
        engine_.Log("Refused to open \"" + address + "\": " + reason);
        return;
    }
    // The event and the hook get the parsed form, not the caller's string; without an opener only
    // the event remains.
    engine_.events.Emit("url", {{"address", checked->Text()}});
    if (opener) opener(checked->Text());
}

bool Services::InternetReachable() const {
    // Takes precedence over the hook; an empty hook counts as reachable.
    if (offline) return false;
    return reachability ? reachability() : true;
}

}  // namespace platform
