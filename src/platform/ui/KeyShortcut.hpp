#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// Presses the button on its own object when `key` goes down, as a keyboard or gamepad shortcut for an
// on-screen button. A shortcut that was just switched on waits for the next press, so one key can open
// a panel and, on its next press, close it from the panel's own button. A key presses only where a tap
// could (Engine::shortcutReaches): not under a popup, a lock or the banner.
class KeyShortcut : public Component {
public:
    std::string key;
    void OnActivate() override;
    void OnFrame() override;
    // Scene data names the key by KeyTable's names; any other is refused when the scene loads.
    static void Describe(Describer<KeyShortcut>& d);

private:
    long long activatedFrame_ = -1;
};

}  // namespace platform
