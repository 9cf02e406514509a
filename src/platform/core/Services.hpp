#pragma once
#include <functional>
#include <string>

namespace platform {

class Engine;

// Whether `address` passes the web-address check (WebAddress): the only addresses the game opens or downloads.
bool IsWebAddress(const std::string& address);

// The outside services the engine itself calls: opening an address, internet reachability (the ads package is
// platform::Ads::Of, the downloads platform::WebService::Of). Frontends fill the
// hooks; the defaults are the headless behaviour.
class Services {
public:
    explicit Services(Engine& engine);

    // Opens an http or https address that passes the web-address check; anything else is refused with a log
    // line saying why. Records a `url` event and hands the checked address (its path percent-encoded) to
    // `opener` (the desktop frontend starts the system's opener, never through a shell).
    void OpenAddress(const std::string& address);
    std::function<void(const std::string&)> opener;

    // The system's answer to "is the internet reachable?"; `offline` forces no.
    bool InternetReachable() const;
    bool offline = false;
    std::function<bool()> reachability;

    // Unpaced frames (headless): every frame first waits for the downloads asked for in earlier frames, so
    // that each result lands on the frame after its request whatever the network's speed.
    bool waitForDownloads = false;

private:
    Engine& engine_;
};

}  // namespace platform
