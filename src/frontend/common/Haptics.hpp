#pragma once
#include <cstdint>

namespace platform {
class Engine;
}

namespace frontend {

// The phone's vibration from what the fight does: a short pulse when a heavy blow lands, a longer one when
// the hero is struck, none once the player has turned vibration off in the settings.
class Haptics {
public:
    static constexpr int kHeavyBlowMs = 30;
    static constexpr int kHeroStruckMs = 60;
    // The pulse (milliseconds) the impacts raised since the last call ask for; 0 for none.
    int Pulse(const platform::Engine& engine);

private:
    uint64_t seen_ = 0;  // the last impact's serial already felt
};

}  // namespace frontend
