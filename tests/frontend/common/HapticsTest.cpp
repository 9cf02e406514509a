#include <gtest/gtest.h>

#include "frontend/common/Haptics.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/Preferences.hpp"

using frontend::Haptics;
using Kind = platform::Impacts::Kind;

// A heavy blow and the hero struck are felt, once each, the longer pulse winning when both come in one
// frame; ordinary blows, enemies going down and wins are not; the setting turns it all off.
TEST(Haptics, PulsesForHeavyBlowsAndTheHeroStruckUnlessTurnedOff) {
    struct Case {
        const char* name;
        std::vector<Kind> raised;
        int vibrationOff;
        int pulse;
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"ordinary blows", {Kind::Hit, Kind::Down, Kind::Win}, 0, 0},
        {"a heavy blow", {Kind::HeavyHit}, 0, Haptics::kHeavyBlowMs},
        {"the hero struck", {Kind::HeroHit}, 0, Haptics::kHeroStruckMs},
        {"both at once", {Kind::HeavyHit, Kind::HeroHit, Kind::Hit}, 0, Haptics::kHeroStruckMs},
        {"turned off", {Kind::HeavyHit, Kind::HeroHit}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine e;
        e.prefs = std::make_unique<platform::Preferences>();
        e.prefs->SetInt(platform::Impacts::kVibrationOffKey, c.vibrationOff);
        Haptics haptics;
        for (Kind k : c.raised) e.impacts.Raise(k, {}, 0, 1.0);
        EXPECT_EQ(haptics.Pulse(e), c.pulse);
        EXPECT_EQ(haptics.Pulse(e), 0) << "each impact is felt once";
    }
}
