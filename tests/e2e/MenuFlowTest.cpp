// The way into a level, played headless by the real game from a fresh data directory: consent, menu,
// shop, level selection, cutscene, loading screen, play scene; and a purchase paid for by a video.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GameRun.hpp"

using nlohmann::json;
using testing_support::GameRun;
using testing_support::ReadProgress;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

std::vector<std::string> SceneNames(const GameRun& run) {
    std::vector<std::string> names;
    for (auto& e : run.Of("scene")) names.push_back(e["name"]);
    return names;
}
std::vector<json> AdCalls(const GameRun& run, const std::string& call) {
    std::vector<json> out;
    for (auto& e : run.events)
        if (e.value("call", "") == call && !e.contains("ended")) out.push_back(e);
    return out;
}
// The real time of the first event of `type` whose `key` is `value` (-1 if none).
double TimeOf(const GameRun& run, const std::string& type, const std::string& key, const json& value) {
    for (auto& e : run.Of(type))
        if (e.contains(key) && e[key] == value) return e["time"].get<double>();
    return -1;
}
void WriteProgress(const std::filesystem::path& dir, const json& values) { std::ofstream(dir / "progress.json") << values.dump(); }

TEST(MenuFlow, FirstLaunchConsentShopLevelOneCutsceneLoadingAndThePlayScene) {
    TempDir dir("menu-flow");
    auto run = RunGame(dir.path,
                       "frames 2\npress Ok\nframes 2\nstate\npress Play\nframes 2\npress Next\nframes 2\n"
                       "press Level 1\nwait 22\nstate\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Of("error").empty()) << run.output;
    EXPECT_EQ(SceneNames(run), (std::vector<std::string>{"Startup", "Menu", "Game"}));

    auto consent = AdCalls(run, "consent");
    ASSERT_EQ(consent.size(), 1u);
    EXPECT_EQ(consent[0]["value"], true);
    EXPECT_EQ(AdCalls(run, "initialise").size(), 1u);
    ASSERT_EQ(AdCalls(run, "banner").size(), 1u);
    EXPECT_EQ(AdCalls(run, "banner")[0]["shown"], true);
    // The shop's and the level selection's first starts ask for one each; a player who has won no level
    // yet is shown neither.
    auto interstitials = AdCalls(run, "interstitial");
    ASSERT_EQ(interstitials.size(), 2u);
    for (auto& e : interstitials) {
        EXPECT_EQ(e["shown"], false);
        EXPECT_EQ(e["reason"], "new player");
    }

    // The first cutscene: half speed from 7 s to 10.2 s of game time (7 s to 13.4 s of real time), its
    // hand-over at 13.2 s of game time (16.4 s real), then the loading screen's 4 s; the level then waits
    // behind its objective with time stopped.
    double pressed = -1;
    for (auto& e : run.Of("pref"))
        if (e["key"] == "First Time") pressed = e["time"].get<double>() + 2.0 / 60;
    ASSERT_GT(pressed, 0);
    auto scales = run.Of("timescale");
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_EQ(scales[0]["value"], 0.5);
    EXPECT_EQ(scales[1]["value"], 1.0);
    EXPECT_EQ(scales[2]["value"], 0.0);
    EXPECT_NEAR(scales[0]["time"].get<double>() - pressed, 7.0, 0.1);
    EXPECT_NEAR(scales[1]["time"].get<double>() - pressed, 13.4, 0.1);
    EXPECT_NEAR(TimeOf(run, "scene", "name", "Game") - pressed, 20.4, 0.1);
    EXPECT_NEAR(scales[2]["time"].get<double>() - pressed, 20.4, 0.1);

    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["scene"], "Menu");
    EXPECT_EQ(states[1]["scene"], "Game");
    EXPECT_EQ(states[1]["levelIndex"], 1);
    EXPECT_EQ(states[1]["characterIndex"], 1);
    EXPECT_EQ(states[1]["screen"], "Objective");

    json progress = ReadProgress(dir.path);
    EXPECT_EQ(progress["PlayFirst"], 1);
    EXPECT_EQ(progress["PersonalAds"], 1);
    EXPECT_EQ(progress["First Time"], 2);

    // The next launch skips the dialog and reaches the menu one second after start-up.
    auto again = RunGame(dir.path, "wait 1.5\nstate\n");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(SceneNames(again), (std::vector<std::string>{"Startup", "Menu"}));
    EXPECT_NEAR(TimeOf(again, "scene", "name", "Menu"), 1.0, 1.5 / 60);
    ASSERT_EQ(AdCalls(again, "consent").size(), 1u);
    EXPECT_EQ(AdCalls(again, "consent")[0]["value"], true);
    EXPECT_EQ(AdCalls(again, "initialise").size(), 1u);
}

TEST(MenuFlow, ADeclinedConsentStaysDeclinedOnLaterLaunches) {
    TempDir dir("menu-decline");
    auto first = RunGame(dir.path, "frames 2\npress No\nframes 5\n");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(AdCalls(first, "initialise").empty());
    EXPECT_TRUE(first.LoggedContaining("refused"));  // the menu's banner, with the package not started
    ASSERT_EQ(AdCalls(first, "banner").size(), 1u);
    EXPECT_EQ(AdCalls(first, "banner")[0]["shown"], false);
    EXPECT_EQ(AdCalls(first, "banner")[0]["reason"], "not initialised");
    auto later = RunGame(dir.path, "wait 1.2\n");
    ASSERT_EQ(later.status, 0) << later.output;
    ASSERT_EQ(AdCalls(later, "consent").size(), 1u);
    EXPECT_EQ(AdCalls(later, "consent")[0]["value"], false);
    EXPECT_EQ(AdCalls(later, "initialise").size(), 1u);
    EXPECT_EQ(ReadProgress(dir.path)["PersonalAds"], 0);
}

TEST(MenuFlow, ExitAndYesQuitTheGameWithStatusZero) {
    TempDir dir("menu-exit");
    WriteProgress(dir.path, {{"PlayFirst", 1}, {"PersonalAds", 1}});
    auto run = RunGame(dir.path, "wait 1.2\npress Exit\nframes 1\npress Yes\nwait 5\nstate\n");
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Of("quit").size(), 1u);
    EXPECT_TRUE(run.Of("state").empty());  // the run ends at the quit
    EXPECT_EQ(AdCalls(run, "interstitial").size(), 1u);
}

TEST(MenuFlow, APurchaseThatFailsSucceedsAfterARewardedVideo) {
    TempDir dir("menu-shop");
    WriteProgress(dir.path, {{"PlayFirst", 1}, {"PersonalAds", 1}, {"Current Cash", 300}});
    auto run = RunGame(dir.path,
                       "wait 1.2\npress Play\nframes 2\npress Next Car\npress Buy 2\nframes 2\n"
                       "rewarded complete\npress Watch\nframes 3\npress Buy 2\nframes 2\npress Next\nframes 2\nstate\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Logged("Closed rewarded from: StreakTestAds -> Completed True"));
    ASSERT_EQ(AdCalls(run, "rewarded").size(), 1u);
    EXPECT_EQ(AdCalls(run, "rewarded")[0]["shown"], true);
    std::vector<std::pair<std::string, int>> writes;
    for (auto& e : run.Of("pref")) writes.emplace_back(e["key"], e["value"]);
    EXPECT_EQ(writes, (std::vector<std::pair<std::string, int>>{
                          {"Current Cash", 550}, {"Current Cash", 50}, {"Cars Unlocked", 2}, {"First Time", 2}, {"Current Car", 2}}));
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["characterIndex"], 2);
    json progress = ReadProgress(dir.path);
    EXPECT_EQ(progress["Current Cash"], 50);
    EXPECT_EQ(progress["Cars Unlocked"], 2);
}

// Every request for an ad says whether it was shown; for a player who has won a level, interstitials come
// at most once per 90 s of real time.
TEST(MenuFlow, AdEventsSayWhatWasShownAndInterstitialsAreCapped) {
    TempDir dir("menu-ads");
    WriteProgress(dir.path, {{"PlayFirst", 1}, {"PersonalAds", 1}, {"Levels Unlocked", 2}});
    auto run = RunGame(dir.path,
                       "wait 1.2\npress Play\nframes 2\npress Back\nframes 2\nwait 90\npress Play\nframes 2\n"
                       "press Back\nframes 2\npress Play\nframes 2\npress Next Car\npress Buy 2\n"
                       "rewarded unavailable\npress Watch\nframes 2\nstate\n");
    ASSERT_EQ(run.status, 0) << run.output;
    for (auto& e : run.Of("ad")) {
        const std::string call = e["call"];
        if (call == "consent" || call == "initialise") continue;
        SCOPED_TRACE(e.dump());
        ASSERT_TRUE(e.contains("shown") && e["shown"].is_boolean());
        EXPECT_EQ(e.contains("reason"), !e["shown"].get<bool>());
    }
    std::vector<std::pair<bool, std::string>> interstitials;
    for (auto& e : AdCalls(run, "interstitial")) interstitials.emplace_back(e["shown"], e.value("reason", ""));
    // The shop's first start, "Back" at once (capped), "Back" 90 s later (shown).
    EXPECT_EQ(interstitials,
              (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "capped"}, {true, ""}}));
    auto rewarded = AdCalls(run, "rewarded");
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0]["shown"], false);
    EXPECT_EQ(rewarded[0]["reason"], "no video available");
    EXPECT_FALSE(run.LoggedContaining("Closed rewarded"));
}

TEST(MenuFlow, TheLoadingScreenWaitsForASlowLoad) {
    struct Case {
        const char* slowLoad;  // --slow-load seconds, or null
        double after;          // seconds from the button to the play scene
    };
    for (Case c : {Case{nullptr, 4.0}, Case{"7", 7.0}}) {
        SCOPED_TRACE(c.slowLoad ? c.slowLoad : "no slow load");
        TempDir dir("menu-load");
        WriteProgress(dir.path, {{"PlayFirst", 1}, {"Levels Unlocked", 2}});
        std::vector<std::string> extra;
        if (c.slowLoad) extra = {"--slow-load", c.slowLoad};
        auto run = RunGame(dir.path, "wait 1.2\npress Play\nframes 1\npress Next\nframes 1\nstate\npress LevelNext\nwait 8\nstate\n",
                           extra);
        ASSERT_EQ(run.status, 0) << run.output;
        auto states = run.Of("state");
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[1]["scene"], "Game");
        EXPECT_EQ(states[1]["levelIndex"], 2);  // no level chosen yet: the furthest one reached
        double pressed = states[0]["time"].get<double>();
        // The loading screen starts one frame after it is shown, and it is shown one frame after the button.
        EXPECT_NEAR(TimeOf(run, "scene", "name", "Game") - pressed, c.after + 2.0 / 60, 1.5 / 60);
    }
}

}  // namespace
