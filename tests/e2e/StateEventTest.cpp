// What the `state` event shows of the world: the hero, the enemies and what they are doing, the car, the
// camera, the minimap markers and the screen on top.
#include <gtest/gtest.h>

#include "support/GameRun.hpp"

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {
GameRun PlayLevel(const std::string& script, int level) {
    TempDir dir("state");
    GameRun run = RunGame(dir.path, script, {"--level", std::to_string(level), "--seed", "3"});
    EXPECT_EQ(run.status, 0) << run.output;
    return run;
}
}  // namespace

TEST(StateEvent, ShowsTheHeroTheEnemiesAndTheScreen) {
    // At the start, under the objective panel; then up the street until the thugs come at the hero.
    GameRun run = PlayLevel("frames 2\nstate\npress Objective Next\nstate\njoystick 0 1\nwait 1.2\njoystick 0 0\nwait 0.5\nstate\n", 1);
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["screen"], "Objective");
    EXPECT_EQ(states[1]["screen"], "Game");
    const json& hero = states[0]["hero"];
    EXPECT_EQ(hero["position"], json::array({0.0, 0.0, -30.0}));
    EXPECT_EQ(hero["facing"], 0.0);
    EXPECT_EQ(hero["highSpeed"], false);
    EXPECT_EQ(hero["energy"], 1.0);
    ASSERT_EQ(states[0]["enemies"].size(), 5u);
    for (auto& en : states[0]["enemies"]) {
        EXPECT_EQ(en["kind"], "thug");
        EXPECT_EQ(en["health"], 100.0);
        EXPECT_EQ(en["state"], "idle");
    }
    EXPECT_EQ(states[0]["enemies"][1]["position"], json::array({0.0, 0.0, -15.0}));
    EXPECT_TRUE(states[0]["car"].is_null());
    EXPECT_EQ(states[0]["minimap"].size(), 6u) << "the hero and the five thugs";
    // Walked north: the hero has moved up the street and the thugs have seen it.
    EXPECT_GT(states[2]["hero"]["position"][2].get<double>(), -28.0);
    int awake = 0;
    for (auto& en : states[2]["enemies"]) awake += en["state"] == "chasing" || en["state"] == "striking";
    EXPECT_EQ(awake, 3);
}

TEST(StateEvent, ShowsTheCarStandingThenDriven) {
    // Level 8 as the recorded session plays it up to the car, past the guards on the way.
    GameRun run = PlayLevel(testing_support::ScriptBefore(testing_support::ReadTestScript("level8.txt"), "press Drive") +
                                "joystick 0 0\nframes 2\nstate\npress Drive\njoystick 0 1\nwait 2\nstate\n",
                            8);
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    const json& standing = states[0]["car"];
    EXPECT_EQ(standing["driven"], false);
    EXPECT_EQ(standing["speed"], 0.0);
    EXPECT_EQ(standing["facing"], 90.0);
    EXPECT_EQ(standing["position"], json::array({-12.0, 0.0, 77.2}));
    EXPECT_FALSE(states[0]["hero"].is_null());
    const json& driven = states[1]["car"];
    EXPECT_EQ(driven["driven"], true);
    EXPECT_GT(driven["speed"].get<double>(), 10.0);
    EXPECT_GT(driven["position"][0].get<double>(), -7.0) << "down the street, the way it faces";
    EXPECT_TRUE(states[1]["hero"].is_null()) << "the hero sits in the car";
}

TEST(StateEvent, ShowsTheRunawayCarAndThePausePanel) {
    GameRun run = PlayLevel("frames 2\npress Objective Next\nwait 1\nstate\npress Pause\nstate\n", 9);
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["car"]["speed"], 9.0);
    EXPECT_EQ(states[0]["car"]["driven"], false);
    EXPECT_EQ(states[0]["car"]["facing"], -90.0);
    // The four superheroes round the start and the eleven along the car's street.
    ASSERT_EQ(states[0]["enemies"].size(), 15u);
    int superheroes = 0;
    for (auto& en : states[0]["enemies"]) superheroes += en["kind"] == "superhero";
    EXPECT_EQ(superheroes, 15);
    EXPECT_EQ(states[1]["screen"], "Pause Menu");
    EXPECT_EQ(states[1]["car"]["speed"], 0.0) << "time stands still under the pause panel";
}
