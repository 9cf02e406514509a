// The built-in player through the real binary: it wins a fighting level, the rescue and the drive on its
// own, from the level's start to the level-won panel, with the reward paid.
#include <gtest/gtest.h>

#include "support/GameRun.hpp"

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

TEST(AutoPlay, WinsLevelsOnItsOwn) {
    for (int level : {1, 3, 8, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        TempDir dir("autoplay");
        GameRun run = RunGame(dir.path, "", {"--autoplay", "--level", std::to_string(level), "--seed", "1", "--seconds", "300"});
        ASSERT_EQ(run.status, 0) << run.output;
        auto result = run.Of("autoplay");
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0]["result"], "won");
        // The run ends with the level-won panel on screen, the hero alive and the level's cash paid.
        auto states = run.Of("state");
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back()["screen"], "Level Won");
        EXPECT_GT(states.back()["playerHealth"].get<double>(), 0.0);
        EXPECT_EQ(run.PrefWrites("Current Cash"), std::vector<int>{100 * level});
        EXPECT_LT(result[0]["time"].get<double>(), 60.0);
    }
}

TEST(AutoPlay, TakesOverWhenTheScriptEnds) {
    // The script leaves the objective panel up and stands still; the built-in player goes on from there.
    TempDir dir("autoplay-script");
    GameRun run = RunGame(dir.path, "frames 30\nstate\n", {"--autoplay", "--level", "1", "--seed", "2", "--seconds", "300"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["screen"], "Objective");
    ASSERT_EQ(run.Of("autoplay").size(), 1u);
    EXPECT_EQ(run.Of("autoplay")[0]["result"], "won");
}

TEST(AutoPlay, GoesFromTheFirstLaunchToTheNewestLevelAndWinsIt) {
    // A fresh player: consent, Play, past the shop to level 1, past its cutscene, and the level won.
    TempDir dir("autoplay-start");
    GameRun run = RunGame(dir.path, "", {"--autoplay", "--seed", "1", "--seconds", "300"});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Of("autoplay").size(), 1u);
    EXPECT_EQ(run.Of("autoplay")[0]["result"], "won");
    auto scenes = run.Of("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes.back()["name"], "Game");
    EXPECT_EQ(run.Of("state").back()["levelIndex"], 1);
    EXPECT_EQ(run.PrefWrites("Levels Unlocked"), std::vector<int>{2});
}

TEST(AutoPlay, KitingWithFireballsAloneWinsTheFirstLevel) {
    // Fireballs only: each thrown when the hero faces a thug that comes at it, the hero backing away while the
    // button cools down. No punch or kick is pressed.
    TempDir dir("autoplay-kite");
    GameRun run = RunGame(dir.path, "", {"--autoplay", "--policy", "kite", "--level", "1", "--seed", "1", "--seconds", "200"});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Of("autoplay").size(), 1u);
    EXPECT_EQ(run.Of("autoplay")[0]["result"], "won");
    EXPECT_GE(run.CountLogs("ButtonClick"), 12) << "four fireballs for each of the three thugs";
}
