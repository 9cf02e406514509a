// The whole way through, as a new player: first launch, consent, menu, shop, level 1 with its cutscene,
// the fight won with the real controls, "Next", and level 2 starting.
#include <gtest/gtest.h>

#include "support/GameRun.hpp"

using testing_support::ReadProgress;
using testing_support::RunGame;
using testing_support::TempDir;

TEST(WholeRun, FirstLaunchToLevelOneWonAndOnToLevelTwo) {
    TempDir dir("whole-run");
    // The level script is spliced between two literals, so its text must end in a newline or "wait
    // 5" would run into its last command. The 22 s wait outlasts the cutscene and loading screen,
    // about 20.4 s after the button (16.4 + 4).
    const std::string script = R"(frames 2
press Ok
frames 2
press Play
frames 2
press Next
frames 2
press Level 1
wait 22
state
)" + testing_support::ReadTestScript("level1.txt") + R"(wait 5
state
press Next
wait 1
state
)";
    // The scripted fight is blind input, so a fixed seed keeps the game's random draws the same on
    // each run.
    auto run = RunGame(dir.path, script, {"--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> scenes;
    for (auto& e : run.Of("scene")) scenes.push_back(e["name"]);
    // Both levels play in the scene "Game", so its second entry is level 2; only levelIndex tells
    // them apart.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Startup", "Menu", "Game", "Game"}));
    auto states = run.Of("state");
    // Fatal on mismatch, because the lines below index all three reports.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["scene"], "Game");
    EXPECT_EQ(states[0]["levelIndex"], 1);
    EXPECT_EQ(states[0]["characterIndex"], 1);
    EXPECT_EQ(states[1]["targetEnemies"], 0) << "the five thugs are down";
    EXPECT_EQ(states[1]["timescale"], 0.0) << "the level-won panel stops the game";
    EXPECT_EQ(states[2]["scene"], "Game");
    EXPECT_EQ(states[2]["levelIndex"], 2);
    EXPECT_EQ(states[2]["screen"], "Objective") << "level 2 waits for the player";
    EXPECT_EQ(states[2]["targetEnemies"], 6) << "level 2's six thugs";
    // The list of writes must match exactly, so a reward paid twice would fail here.
    EXPECT_EQ(run.PrefWrites("Current Cash"), std::vector<int>{100});
    auto progress = ReadProgress(dir.path);
    EXPECT_EQ(progress["Current Cash"], 100);
    EXPECT_EQ(progress["Levels Unlocked"], 2);
    EXPECT_EQ(progress["PlayFirst"], 1);
    EXPECT_EQ(progress["PersonalAds"], 1);
    EXPECT_EQ(progress["First Time"], 2);
}
