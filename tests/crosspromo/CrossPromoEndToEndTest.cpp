#include <gtest/gtest.h>

#include "support/GameRun.hpp"
#include "support/PromoServer.hpp"

using testing_support::PromoLink;
using testing_support::PromoServer;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

// Through the consent dialog to the menu, then long enough for the feed: a headless frame waits for the
// downloads in flight, so the feed and its four icons are in within a few frames of game time.
const std::string kToMenu = "wait 1\npress Ok\nwait 2\n";
const std::string kLinger = "wait 1\nstate\nwait 1\nstate\n";

}  // namespace

TEST(CrossPromoEndToEnd, MenuShowsTheFourServedSlotsAndATileOpensItsLink) {
    PromoServer promo;
    TempDir dir("crosspromo");
    // The server is on loopback: the run counts the internet as reachable whatever this machine's interfaces.
    auto run = RunGame(dir.path, kToMenu + kLinger + "press Promo Tile 2\nframes 1\n", {"--online"},
                       "STREAK_CROSSPROMO_HOST=" + testing_support::Quote(promo.Host()));
    ASSERT_EQ(run.status, 0) << run.output;
    auto scenes = run.Of("scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes.back()["name"], "Menu");
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    const auto& slots = states.back()["slots"];
    ASSERT_EQ(slots.size(), 4u) << states.back().dump();
    const char letters[] = {'A', 'B', 'C', 'D'};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(slots[k]["link"], PromoLink(letters[k]));
        EXPECT_EQ(slots[k]["picture"], (nlohmann::json{{"width", 11 * (k + 1)}, {"height", 11 * (k + 1)}}));
    }
    auto urls = run.Of("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["address"], PromoLink('C'));
    EXPECT_EQ(promo.Paths(), (std::vector<std::string>{"/CrossPromotion/kelmogames.html", "/icons/11.png",
                                                       "/icons/22.png", "/icons/33.png", "/icons/44.png"}));
    EXPECT_FALSE(run.LoggedContaining("failed"));
}

TEST(CrossPromoEndToEnd, OfflineRunOnlyLogsAndTilesStayEmpty) {
    PromoServer promo;
    TempDir dir("crosspromo-offline");
    auto run = RunGame(dir.path, kToMenu + "wait 30\nstate\n", {"--offline"},
                       "STREAK_CROSSPROMO_HOST=" + testing_support::Quote(promo.Host()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Logged("Error. Check internet connection!"));
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 1u);
    for (auto& slot : states[0]["slots"]) EXPECT_EQ(slot, (nlohmann::json{{"link", nullptr}, {"picture", nullptr}}));
    EXPECT_TRUE(run.Of("url").empty());
    // The strip never showed, so there is no tile to press.
    TempDir again("crosspromo-offline-press");
    auto pressed = RunGame(again.path, kToMenu + "wait 3\npress Promo Tile 0\n", {"--offline"},
                           "STREAK_CROSSPROMO_HOST=" + testing_support::Quote(promo.Host()));
    EXPECT_NE(pressed.status, 0);
    EXPECT_NE(pressed.output.find("Promo Tile 0"), std::string::npos) << pressed.output;
    EXPECT_EQ(promo.requests.load(), 0);
}
