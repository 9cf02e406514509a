#include <gtest/gtest.h>

#include "frontend/common/FrontendInput.hpp"
#include "platform/core/Engine.hpp"

using frontend::FrontendInput;

// Whatever the player holds lets go when the game loses the player's attention, every key the game has
// included (E, the car's, was once left held because it was missing from a frontend's list).
TEST(FrontendInput, ReleaseAllLetsGoOfEveryHeldKey) {
    platform::Engine e;
    FrontendInput input;
    for (const char* k : {"W", "E", "Space"}) input.Key(e, k, true, false);
    ASSERT_EQ(e.input.Held().size(), 3u);
    input.ReleaseAll(e);
    EXPECT_TRUE(e.input.Held().empty());
}

// While an ad is modal, keys do not reach the game; Escape going down is kept for the ad, and a key held
// from before lets go when it comes up.
TEST(FrontendInput, BlockedKeysOnlyLetGoAndEscapeIsTheOverlays) {
    platform::Engine e;
    FrontendInput input;
    input.Key(e, "W", true, false);
    input.keysBlocked = true;
    input.Key(e, "J", true, false);
    input.Key(e, "Escape", true, true);
    EXPECT_FALSE(input.escapeWhileBlocked) << "a repeat is no new press";
    input.Key(e, "Escape", true, false);
    input.Key(e, "W", false, false);
    EXPECT_TRUE(input.escapeWhileBlocked);
    EXPECT_TRUE(e.input.Held().empty());
}
