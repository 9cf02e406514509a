// The built-in player through the real binary: it wins a fighting level, the rescue and the drive on its
// own, from the level's start to the level-won panel, with the reward paid; and the cheap ways it is
// measured against play as their names say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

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
    EXPECT_GE(run.CountLogs("ButtonClick"), 20) << "four fireballs for each of the five thugs";
}

namespace {
// The recorded session of a built-in player's game.
std::string Recorded(const std::filesystem::path& dir, const std::string& policy, int level) {
    const auto file = dir / "session.txt";
    GameRun run = RunGame(dir / "play", "", {"--autoplay", "--policy", policy, "--level", std::to_string(level),
                                             "--seed", "1", "--seconds", "200", "--record", file.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
bool Has(const std::string& script, const std::string& line) {
    return ("\n" + script).find("\n" + line + "\n") != std::string::npos;
}
}  // namespace

TEST(AutoPlay, TheCheapWaysUseOnlyTheirOwnButtons) {
    struct Case {
        const char* policy;
        int level;
        std::vector<std::string> pressed, never;
    };
    const Case cases[] = {
        {"snipe", 1, {"key F"}, {"press Punch", "press Kick", "press Blur"}},
        {"fast-kite", 1, {"key F", "press Blur"}, {"press Punch", "press Kick"}},
        {"rush", 3, {"press Blur"}, {"press Punch", "press Kick", "key F", "press Storm"}},
        {"rush", 8, {"press Blur", "press Drive"}, {"press Punch", "press Kick", "key F", "press Storm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " on level " + std::to_string(c.level));
        TempDir dir("autoplay-cheap");
        const std::string script = Recorded(dir.path, c.policy, c.level);
        for (const std::string& line : c.pressed) EXPECT_TRUE(Has(script, line)) << line;
        for (const std::string& line : c.never) EXPECT_FALSE(Has(script, line)) << line;
    }
}

TEST(AutoPlay, RushReachesTheRescueOrDiesTrying) {
    // Level 3 in high speed, past the thugs round the injured woman: the run ends won or with the hero down,
    // never with the hero standing about.
    TempDir dir("autoplay-rush");
    GameRun run = RunGame(dir.path, "", {"--autoplay", "--policy", "rush", "--level", "3", "--seed", "1", "--seconds", "200"});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Of("autoplay").size(), 1u);
    const std::string screen = run.Of("state").back()["screen"];
    EXPECT_TRUE(screen == "Level Won" || screen == "Game Over") << screen;
}

TEST(AutoPlay, SnipeThrowsFromBeyondNotice) {
    // The sniper's session played back with a look at the world before every throw: the first throws go at
    // enemies that have not noticed the hero, 12 to 15 m off (a little more or less after turning to aim).
    TempDir dir("autoplay-snipe");
    std::string script = Recorded(dir.path, "snipe", 1), looked;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) looked += (line == "key F" ? "state\n" : "") + line + "\n";
    GameRun run = RunGame(dir.path / "replay", looked, {"--level", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_GE(states.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("throw " + std::to_string(i + 1));
        const auto& hero = states[i]["hero"]["position"];
        double nearest = 1e9;
        for (const auto& en : states[i]["enemies"]) {
            EXPECT_EQ(en["state"], "idle");
            nearest = std::min(nearest, std::hypot(en["position"][0].get<double>() - hero[0].get<double>(),
                                                   en["position"][2].get<double>() - hero[2].get<double>()));
        }
        EXPECT_GT(nearest, 11.0);
        EXPECT_LT(nearest, 16.0);
    }
}
