#include <gtest/gtest.h>

#include "support/GameRun.hpp"
#include "support/LoopbackServer.hpp"

using testing_support::LoopbackServer;
using testing_support::MakePng;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

std::string Link(char c) { return "https://play.example.com/store/apps/details?id=com.kelmogames." + std::string(1, c); }

// The publisher's server on loopback: the KelmoGames feed and four icons of 11, 22, 33 and 44 pixels.
class PromoServer : public LoopbackServer {
public:
    PromoServer() {
        server.Get("/CrossPromotion/kelmogames.html", [this](const httplib::Request&, httplib::Response& r) {
            std::string icons;
            for (int side : {11, 22, 33, 44}) icons += (icons.empty() ? "" : "|") + Url("/icons/" + std::to_string(side) + ".png");
            r.set_content(Link('A') + "|" + Link('B') + "|" + Link('C') + "|" + Link('D') + "\r\n" + icons + "\r\n", "text/html");
        });
        server.Get(R"(/icons/(\d+)\.png)", [](const httplib::Request& q, httplib::Response& r) {
            int n = std::stoi(q.matches[1]);
            r.set_content(MakePng(n, n), "image/png");
        });
        Start();
    }
};

// Through the consent dialog to the menu, then long enough for the feed (frames run unpaced, so the waits
// are generous: the downloads take real time while game time races ahead).
const std::string kToMenu = "wait 1\npress Ok\nwait 2\n";
const std::string kLinger = "wait 1500\nstate\nwait 1500\nstate\n";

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
        EXPECT_EQ(slots[k]["link"], Link(letters[k]));
        EXPECT_EQ(slots[k]["picture"], (nlohmann::json{{"width", 11 * (k + 1)}, {"height", 11 * (k + 1)}}));
    }
    auto urls = run.Of("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["address"], Link('C'));
    EXPECT_EQ(promo.Paths(), (std::vector<std::string>{"/CrossPromotion/kelmogames.html", "/icons/11.png",
                                                       "/icons/22.png", "/icons/33.png", "/icons/44.png"}));
    EXPECT_FALSE(run.LoggedContaining("failed"));
}

TEST(CrossPromoEndToEnd, OfflineRunOnlyLogsAndTilesStayEmpty) {
    PromoServer promo;
    TempDir dir("crosspromo-offline");
    auto run = RunGame(dir.path, kToMenu + "wait 30\nstate\npress Promo Tile 0\nframes 1\n", {"--offline"},
                       "STREAK_CROSSPROMO_HOST=" + testing_support::Quote(promo.Host()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Logged("Error. Check internet connection!"));
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 1u);
    for (auto& slot : states[0]["slots"]) EXPECT_EQ(slot, (nlohmann::json{{"link", nullptr}, {"picture", nullptr}}));
    EXPECT_TRUE(run.Of("url").empty());  // a press without a link does nothing
    EXPECT_EQ(promo.requests.load(), 0);
}
