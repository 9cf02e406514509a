// The fight through the real game binary: the level option, a level won with the real controls, and a
// level lost to the countdown.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GameRun.hpp"

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {


TEST(Fight, LevelOptionChoosesTheLevelBroughtIntoRange) {
    struct Case {
        int level;
        int unlocked;  // "Levels Unlocked" of earlier runs, 0 for a fresh install
        int played;
        int enemies;   // the count the level starts with
        bool said;     // a log line tells of the change
    };
    for (Case c : {Case{4, 0, 4, 5, false}, Case{10, 0, 10, 11, false}, Case{0, 0, 1, 5, true}, Case{0, 6, 6, 7, true},
                   Case{12, 0, 10, 11, true}, Case{-3, 0, 1, 5, true}}) {
        SCOPED_TRACE("--level " + std::to_string(c.level));
        TempDir dir("fight-level");
        if (c.unlocked) std::ofstream(dir.path / "progress.json") << "{\"Levels Unlocked\": " << c.unlocked << "}";
        GameRun run = RunGame(dir.path, "frames 2\nstate\n", {"--level", std::to_string(c.level)});
        ASSERT_EQ(run.status, 0) << run.output;
        auto scenes = run.Of("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0]["name"], "Game");
        auto state = run.Of("state");
        ASSERT_EQ(state.size(), 1u);
        EXPECT_EQ(state[0]["levelIndex"], c.played);
        EXPECT_EQ(state[0]["targetEnemies"], c.enemies);
        EXPECT_EQ(run.Logged("Level number " + std::to_string(c.level) + " is outside 1..10; playing level " +
                             std::to_string(c.played)),
                  c.said);
    }
}

TEST(Fight, LevelOneIsWonWithTheRealControls) {
    TempDir dir("fight-win");
    // Walk up the street until the three thugs notice the hero, let them come, then punch and kick; then on
    // to the two who stand alone further up.
    const std::string script = testing_support::ReadTestScript("level1.txt") + "state\nwait 5\nstate\n";
    GameRun run = RunGame(dir.path, script, {"--level", "1", "--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["targetEnemies"], 0) << "all five thugs are down";
    EXPECT_GT(states[0]["playerHealth"].get<float>(), 0.0f);
    EXPECT_GE(run.CountLogs("Enemy is attacking the player"), 1) << "the thugs fought back";

    int interstitials = 0;
    for (auto& e : run.Of("ad")) interstitials += e["call"] == "interstitial";
    EXPECT_EQ(interstitials, 1);
    bool stopped = false;
    for (auto& e : run.Of("timescale")) stopped = stopped || e["value"] == 0.0;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.PrefWrites("Current Cash"), std::vector<int>{100});
    EXPECT_EQ(run.PrefWrites("Levels Unlocked"), std::vector<int>{2});
    EXPECT_EQ(states[1]["timescale"], 0.0);
    auto progress = testing_support::ReadProgress(dir.path);
    EXPECT_EQ(progress["Current Cash"], 100);
    EXPECT_EQ(progress["Levels Unlocked"], 2);
}

TEST(Fight, LevelOneIsLostWhenTheCountdownRunsOut) {
    TempDir dir("fight-lose");
    // Back away from the thugs before they notice the hero, then wait out the 260 s countdown.
    const std::string script = R"(frames 2
press Objective Next
joystick 0 -1
wait 1.5
joystick 0 0
wait 258
state
wait 2.5
state
)";
    GameRun run = RunGame(dir.path, script, {"--level", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["targetEnemies"], 5);
    EXPECT_EQ(states[0]["timescale"], 1.0) << "still playing after 259.5 s";
    EXPECT_EQ(run.CountLogs("Times Up"), 1);
    EXPECT_EQ(states[1]["timescale"], 0.0);
    EXPECT_EQ(run.CountLogs("Enemy is attacking the player"), 0);
    int interstitials = 0;
    for (auto& e : run.Of("ad")) interstitials += e["call"] == "interstitial";
    EXPECT_EQ(interstitials, 1);
    EXPECT_TRUE(run.Of("pref").empty()) << "a lost level pays nothing";
}

}  // namespace
