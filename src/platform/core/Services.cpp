#include "platform/core/Services.hpp"

#include <cctype>

#include "platform/core/Engine.hpp"
#include "platform/web/Reachability.hpp"

namespace platform {

bool IsWebAddress(const std::string& a) {
    auto lower = a.substr(0, 8);
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool http = lower.rfind("http://", 0) == 0 && a.size() > 7;
    bool https = lower.rfind("https://", 0) == 0 && a.size() > 8;
    if (!http && !https) return false;
    for (unsigned char ch : a)
        if (ch <= 0x20 || ch == 0x7f) return false;
    return true;
}

Services::Services(Engine& engine) : ads(engine), reachability(SystemInternetReachable), engine_(engine) {
    engine.AddFramePump([this] { ads.Pump(); });
}

void Services::OpenAddress(const std::string& address) {
    if (!IsWebAddress(address)) {
        engine_.Log("Refused to open \"" + address + "\": only http and https addresses are opened");
        return;
    }
    engine_.events.Emit("url", {{"address", address}});
    if (opener) opener(address);
}

bool Services::InternetReachable() const {
    if (offline) return false;
    return reachability ? reachability() : true;
}

}  // namespace platform
