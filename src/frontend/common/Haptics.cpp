/*
 * Boils new impacts down to one pulse, the longest asked for: a heavy blow and a hero hit together
 * give 60 ms, not 90.
 */
#include "frontend/common/Haptics.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/store/Preferences.hpp"

namespace frontend {

int Haptics::Pulse(const platform::Engine& e) {
    const platform::Impacts& impacts = e.impacts;
    int ms = 0;
    for (const auto& i : impacts.Recent()) {
        if (i.serial <= seen_) continue;
        if (i.kind == platform::Impacts::Kind::HeroHit) ms = std::max(ms, kHeroStruckMs);
        if (i.kind == platform::Impacts::Kind::HeavyHit) ms = std::max(ms, kHeavyBlowMs);
    }
    // Marked before the setting is read, so impacts felt while vibration is off don't buzz later.
    seen_ = impacts.LastSerial();
    if (e.prefs && e.prefs->GetInt(platform::Impacts::kVibrationOffKey) == 1) return 0;
    return ms;
}

}  // namespace frontend
