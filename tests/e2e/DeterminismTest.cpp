// The event log is reproducible: the same script, seed and server give the same log byte for byte, for a
// fight (random punches), a drive, the shop (a rewarded video) and the cross-promotion feed (downloads).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GameRun.hpp"
#include "support/PromoServer.hpp"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::stringstream ss;
    ss << std::ifstream(file).rdbuf();
    return ss.str();
}

}  // namespace

TEST(Determinism, TheSameRunWritesTheSameLogThreeTimes) {
    testing_support::PromoServer promo;
    const std::string promoHost = "STREAK_CROSSPROMO_HOST=" + testing_support::Quote(promo.Host());
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> args;
        std::string progress;  // progress.json to start from, if any
        std::string env;
    } cases[] = {
        {"fight", testing_support::ReadTestScript("level1.txt") + "state\n", {"--level", "1", "--seed", "3"}, "", ""},
        {"drive",
         // Level 8 won as far as the car (past its guards), then driven.
         testing_support::ScriptBefore(testing_support::ReadTestScript("level8.txt"), "press Drive") +
             "press Drive\njoystick 0.3 1\nwait 4\nstate\njoystick -0.2 1\nwait 4\nstate\n",
         {"--level", "8", "--seed", "5"}, "", ""},
        {"shop",
         "wait 1.2\npress Play\nframes 2\npress Next Car\npress Buy 2\nframes 2\nrewarded complete\npress Watch\nframes 3\n"
         "press Buy 2\nframes 2\nstate\npress Next\nframes 2\nstate\n",
         {"--seed", "7"}, R"({"PlayFirst": 1, "PersonalAds": 1, "Current Cash": 300})", ""},
        {"feed", "wait 1\npress Ok\nwait 2\nstate\n", {"--online", "--seed", "9"}, "", promoHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logs;
        for (int i = 0; i < 3; ++i) {
            TempDir dir(std::string("determinism-") + c.name);
            if (!c.progress.empty()) std::ofstream(dir.path / "progress.json") << c.progress;
            auto run = RunGame(dir.path, c.script, c.args, c.env);
            ASSERT_EQ(run.status, 0) << run.output;
            ASSERT_FALSE(run.Of("state").empty());
            logs.push_back(ReadAll(dir.path / "events.jsonl"));
        }
        EXPECT_EQ(logs[0], logs[1]);
        EXPECT_EQ(logs[0], logs[2]);
    }
}

TEST(Determinism, FeedResultsLandOnTheFrameAfterTheirRequests) {
    // Two frames of game time are enough for the feed and its four icons: each download is waited for.
    testing_support::PromoServer promo;
    TempDir dir("determinism-feed-frames");
    auto run = RunGame(dir.path, "wait 1\npress Ok\nwait 2\nstate\n", {"--online"},
                       "STREAK_CROSSPROMO_HOST=" + testing_support::Quote(promo.Host()));
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json slots = run.Of("state").back()["slots"];
    ASSERT_EQ(slots.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(slots[k]["link"], testing_support::PromoLink(char('A' + k)));
        EXPECT_EQ(slots[k]["picture"]["width"], 11 * (k + 1));
    }
}
