// Every level through the real game binary, from a fresh data directory: the zone levels won by their
// objectives, the fighting levels won by fighting, a level lost by the hero's death and one by a crash, the
// pause holding the level, and the level-end buttons moving on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/GameRun.hpp"

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

std::vector<double> TimeScales(const GameRun& run) {
    std::vector<double> v;
    for (auto& e : run.Of("timescale")) v.push_back(e["value"].get<double>());
    return v;
}
std::vector<std::string> Scenes(const GameRun& run) {
    std::vector<std::string> v;
    for (auto& e : run.Of("scene")) v.push_back(e["name"].get<std::string>());
    return v;
}

// A won level n: the reward written once, the next level unlocked (not after level 10), time stopped, and
// the same in progress.json.
void ExpectWon(const GameRun& run, const TempDir& dir, int level) {
    EXPECT_EQ(run.PrefWrites("Current Cash"), std::vector<int>{100 * level});
    auto progress = testing_support::ReadProgress(dir.path);
    EXPECT_EQ(progress["Current Cash"], 100 * level);
    if (level < 10) {
        EXPECT_EQ(run.PrefWrites("Levels Unlocked"), std::vector<int>{level + 1});
        EXPECT_EQ(progress["Levels Unlocked"], level + 1);
    } else {
        EXPECT_TRUE(run.PrefWrites("Levels Unlocked").empty());
        EXPECT_FALSE(progress.contains("Levels Unlocked"));
    }
    auto scales = TimeScales(run);
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(scales.back(), 0.0);
}

// Walks the hero up the street from its start; in high-speed mode when `fast`.
std::string Walk(double seconds, bool fast = false) {
    return std::string("frames 2\npress Objective Next\n") + (fast ? "press Blur\n" : "") + "joystick 0 1\nwait " +
           std::to_string(seconds) + "\njoystick 0 0\n";
}

TEST(Levels, ZoneLevelsAreWonByTheirObjectives) {
    struct Case {
        int level;
        std::string script;
        int interstitials;  // the finish zone asks for one; the car stop does not
        const char* log;    // a log line the way to the goal writes, if any
    } cases[] = {
        // Through the thugs round the injured woman, and on to the hospital that her pickup opens (the
        // built-in player's session).
        {3, testing_support::ReadTestScript("level3.txt") + "state\n", 1, nullptr},
        // In bursts of high speed as the bar refills the hero catches the runaway car round its corner; the
        // win comes 3 s after the stop (the built-in player's session).
        {5, testing_support::ReadTestScript("level5.txt") + "state\n", 0, nullptr},
        // Past the stonemen by the car into the zone beside it, in, and across the city into the finish (the
        // built-in player's session).
        {8, testing_support::ReadTestScript("level8.txt") + "state\n", 1, "OnCar"},
        // The runaway car, past the superheroes along its street and round the corner (the built-in
        // player's session).
        {9, testing_support::ReadTestScript("level9.txt") + "state\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TempDir dir("levels-zone");
        GameRun run = RunGame(dir.path, c.script, {"--level", std::to_string(c.level), "--seed", "3"});
        ASSERT_EQ(run.status, 0) << run.output;
        ExpectWon(run, dir, c.level);
        EXPECT_EQ(run.AdCalls("interstitial"), c.interstitials);
        EXPECT_EQ(run.CountLogs("Car has Crashed"), 0);
        if (c.log) EXPECT_EQ(run.CountLogs(c.log), 1);
        auto states = run.Of("state");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_GT(states[0]["playerHealth"].get<float>(), 0.0f);
    }
}

// The objective panel holds the level: read for as long as the player likes, the runaway car has not set
// off and the enemies have not come; the chase starts at OK, so the car is caught however late it is
// pressed (the built-in player chases it from OK on).
TEST(Levels, TheLevelWaitsBehindItsObjectiveAndTheCarLevelsAreWonWithOkPressedLate) {
    for (int level : {5, 9}) {
        for (double late : {0.0, 2.0, 20.0}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", OK after " + std::to_string(late) + " s");
            TempDir dir("levels-late-ok");
            GameRun run = RunGame(dir.path,
                                  "frames 2\nstate\nwait " + std::to_string(late) + "\nstate\npress Objective Next\n",
                                  {"--level", std::to_string(level), "--seed", "3", "--autoplay"});
            ASSERT_EQ(run.status, 0) << run.output;
            auto states = run.Of("state");
            ASSERT_EQ(states.size(), 3u);
            EXPECT_EQ(states[1]["car"], states[0]["car"]);
            EXPECT_EQ(states[1]["screen"], "Objective");
            EXPECT_EQ(run.CountLogs("Car has Crashed"), 0);
            ExpectWon(run, dir, level);
        }
    }
    for (int level : {1, 2, 3, 4, 6, 7, 8, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        TempDir dir("levels-objective");
        GameRun run = RunGame(dir.path, "frames 2\nstate\nwait 20\nstate\n", {"--level", std::to_string(level)});
        ASSERT_EQ(run.status, 0) << run.output;
        auto states = run.Of("state");
        ASSERT_EQ(states.size(), 2u);
        for (const char* part : {"hero", "enemies", "car", "playerHealth", "targetEnemies", "timescale"}) {
            EXPECT_EQ(states[1][part], states[0][part]) << part;
        }
        EXPECT_EQ(states[1]["playerHealth"], 100.0);
        EXPECT_EQ(states[1]["timescale"], 0.0);
        EXPECT_EQ(run.CountLogs("Enemy is attacking the player"), 0);
    }
}

TEST(Levels, RescueNeedsThePickupAndTheRunawayCarOutrunsTheWalkingHero) {
    // Beside the injured woman, straight for the hospital: the safe point is not there yet.
    TempDir rescue("levels-rescue");
    GameRun missed = RunGame(rescue.path,
                             "frames 2\npress Objective Next\njoystick -1 0\nwait 0.5\njoystick 0 1\nwait 17\nstate\n",
                             {"--level", "3"});
    ASSERT_EQ(missed.status, 0) << missed.output;
    EXPECT_TRUE(missed.Of("pref").empty());
    EXPECT_EQ(missed.Of("state")[0]["timescale"], 1.0);

    // At walking pace the car gets away and crashes at the end of its street.
    TempDir crash("levels-crash");
    // "Pause" (its key: the button itself lies under the panel's dim) is not taken under the level-failed
    // panel, so no "Resume" can set the lost level running again; its "Restart" plays the same level again,
    // held behind its objective panel until OK.
    GameRun run = RunGame(crash.path, Walk(22) + "state\nkey Escape\nframes 2\nstate\npress Restart\nframes 2\nstate\n",
                          {"--level", "5"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.CountLogs("Car has Crashed"), 1);
    EXPECT_TRUE(run.Of("pref").empty()) << "a crash pays nothing and stores nothing";
    EXPECT_EQ(run.AdCalls("interstitial"), 0);
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["timescale"], 0.0);
    EXPECT_EQ(states[1]["timescale"], 0.0);
    EXPECT_EQ(Scenes(run), (std::vector<std::string>{"Game", "Game"}));
    EXPECT_EQ(states[2]["timescale"], 0.0);
    EXPECT_EQ(states[2]["screen"], "Objective");
    EXPECT_EQ(states[2]["levelIndex"], 5);
    EXPECT_FALSE(std::filesystem::exists(crash.path / "progress.json"));
}

TEST(Levels, TheHeroDiesAmongTheThugsAndTheGameIsOver) {
    TempDir dir("levels-death");
    // Up to the three thugs, then stand and take their blows. They strike in turns, so the health passes 5
    // and the low-health offer opens (time stops under it); it is turned down.
    GameRun run = RunGame(dir.path, Walk(1.2) + "wait 30\npress Close\nwait 20\nstate\npress Restart\nwait 1\nstate\n",
                          {"--level", "1", "--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_LE(states[0]["playerHealth"].get<float>(), 0.0f);
    EXPECT_EQ(states[0]["targetEnemies"], 5);
    EXPECT_EQ(run.CountLogs("Hit by Enemy Hand"), 20) << "the 20th hit is the last";
    // The objective held until OK, the offer stopping time and its "Close" starting it, slow motion at the
    // death, the game-over panel stopping time 3 s of game time later, "Restart", and the restarted level
    // held behind its objective again.
    auto scales = run.Of("timescale");
    EXPECT_EQ(TimeScales(run), (std::vector<double>{0.0, 1.0, 0.0, 1.0, 0.5, 0.0, 1.0, 0.0}));
    ASSERT_EQ(scales.size(), 8u);
    EXPECT_NEAR(scales[5]["time"].get<double>() - scales[4]["time"].get<double>(), 6.0, 0.05)
        << "3 s of game time at half speed";
    EXPECT_EQ(run.CountLogs("Times Up"), 0);
    EXPECT_EQ(run.AdCalls("interstitial"), 1);
    EXPECT_TRUE(run.Of("pref").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "progress.json"));
    // "Restart" on the game-over panel: the same level with full health and its thugs back, waiting for the
    // player behind its objective.
    EXPECT_EQ(Scenes(run), (std::vector<std::string>{"Game", "Game"}));
    EXPECT_EQ(states[1]["playerHealth"], 100.0);
    EXPECT_EQ(states[1]["targetEnemies"], 5);
    EXPECT_EQ(states[1]["screen"], "Objective");
    EXPECT_EQ(states[1]["levelIndex"], 1);
}

TEST(Levels, PauseHoldsTheRunawayCarAndResumeLetsItRunOn) {
    TempDir dir("levels-pause");
    // Paused at once: however long the pause, the car does not reach its crash zone; after "Resume" the
    // hero still catches it. "Sky" cycles the lighting while paused.
    GameRun run = RunGame(dir.path,
                          "frames 2\npress Objective Next\npress Pause\nwait 30\npress Sky\npress Sky\npress Sky\n"
                          "state\npress Resume\n",
                          {"--level", "5", "--seed", "3", "--autoplay"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["timescale"], 0.0);
    EXPECT_EQ(run.CountLogs("Car has Crashed"), 0);
    EXPECT_EQ(run.AdCalls("interstitial"), 1) << "the pause asks for one, the car stop does not";
    ExpectWon(run, dir, 5);
    auto scales = TimeScales(run);
    EXPECT_EQ(scales, (std::vector<double>{0.0, 1.0, 0.0, 1.0, 0.0})) << "objective, OK, pause, resume, win";
}

// Every "Pause" asks for an interstitial; the ads package shows none to a player who has won no level
// yet, none within 90 s of the last one shown (the shop's, here), and none on "Pause" within 180 s of it
// (time in the pause menu counts: it is real time).
TEST(Levels, PauseAsksForAnInterstitialAtAPublishersPace) {
    using Answers = std::vector<std::pair<bool, std::string>>;
    struct Case {
        int levelsUnlocked;
        Answers answers;
    } cases[] = {
        {0, {{false, "new player"}, {false, "new player"}, {false, "new player"}}},
        {2, {{false, "capped"}, {false, "capped on Pause"}, {true, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Levels Unlocked " + std::to_string(c.levelsUnlocked));
        TempDir dir("levels-pause-ads");
        std::ofstream(dir.path / "progress.json")
            << "{\"PlayFirst\": 1, \"Levels Unlocked\": " << c.levelsUnlocked << "}";
        GameRun run = RunGame(dir.path,
                              "wait 1.2\npress Play\nframes 2\npress Next\nframes 2\npress Level 1\nframes 2\n"
                              "press Skip\nwait 5\npress Objective Next\nframes 2\npress Pause\nwait 100\n"
                              "press Resume\nframes 1\npress Pause\nwait 81\npress Resume\nframes 1\npress Pause\n"
                              "frames 2\nstate\n");
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(run.Of("state").at(0)["screen"], "Pause Menu");
        Answers answers;
        for (auto& e : run.Of("ad"))
            if (e["call"] == "interstitial" && e.value("placement", "") == "Pause")
                answers.emplace_back(e["shown"], e.value("reason", ""));
        EXPECT_EQ(answers, c.answers);
    }
}

TEST(Levels, NextAfterLevelNineStartsLevelTenAndAfterLevelTenGoesToTheMenu) {
    TempDir nine("levels-next9");
    GameRun run = RunGame(nine.path, testing_support::ReadTestScript("level9.txt") + "press Next\nframes 2\nstate\n",
                          {"--level", "9", "--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Scenes(run), (std::vector<std::string>{"Game", "Game"}));
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["levelIndex"], 10);
    EXPECT_EQ(states[0]["screen"], "Objective");
    EXPECT_EQ(states[0]["targetEnemies"], 11) << "level 10's count";
    EXPECT_EQ(testing_support::ReadProgress(nine.path)["Levels Unlocked"], 10);

    TempDir ten("levels-next10");
    GameRun last = RunGame(ten.path, testing_support::ReadTestScript("level10.txt") + "press Next\nframes 2\nstate\n",
                           {"--level", "10", "--seed", "3"});
    ASSERT_EQ(last.status, 0) << last.output;
    EXPECT_EQ(Scenes(last), (std::vector<std::string>{"Game", "Menu"}));
    auto after = last.Of("state");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back()["levelIndex"], 10) << "the level number stays at 10";
    EXPECT_EQ(after.back()["scene"], "Menu");
    EXPECT_EQ(testing_support::ReadProgress(ten.path)["Current Cash"], 1000);
}

// The fighting levels, each played by a script the built-in player recorded (scripts/record-fight-scripts.sh):
// walk at the nearest enemy, punch and kick when it is in reach, throw fireballs on the way.
TEST(Levels, FightingLevelsAreWonByFighting) {
    for (int level : {2, 4, 6, 7, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        TempDir dir("levels-fight");
        std::string script = testing_support::ReadTestScript("level" + std::to_string(level) + ".txt");
        ASSERT_FALSE(script.empty());
        GameRun run = RunGame(dir.path, script + "state\n", {"--level", std::to_string(level), "--seed", "3"});
        ASSERT_EQ(run.status, 0) << run.output;
        auto states = run.Of("state");
        ASSERT_FALSE(states.empty());
        EXPECT_LE(states.back()["targetEnemies"].get<int>(), 0);
        EXPECT_GT(states.back()["playerHealth"].get<float>(), 0.0f);
        EXPECT_GE(run.CountLogs("Enemy is attacking the player"), 1) << "the enemies fought back";
        EXPECT_EQ(run.AdCalls("interstitial"), 1);
        ExpectWon(run, dir, level);
    }
}

}  // namespace
