// The loading screen of the menu scene: the play scene replaces the menu after at least 4 s of game time,
// later when its loading takes longer.
#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"

namespace flow_test {
namespace {

class LoadingTest : public MenuWorld {};

struct LoadCase {
    const char* name;
    double loadSeconds;  // how long reading the play scene takes (real time)
    float scale;         // the game-time scale while the screen is up
    double switchAt;     // real seconds after the screen is shown
};

TEST_F(LoadingTest, ThePlaySceneFollowsAfterTheMinimumTimeOrWhenItsLoadIsDone) {
    const LoadCase cases[] = {
        {"fast load", 0.0, 1.0f, 4.0},
        {"slow load", 6.5, 1.0f, 6.5},
        {"half speed", 0.0, 0.5f, 8.0},  // 4 s of game time take 8 s of real time at half speed
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMenu();
        engine.scenes.minimumLoadSeconds = c.loadSeconds;
        engine.SetTimeScale(c.scale);
        Find("/Loading Canvas/Loading Screen")->SetActive(true);
        double shownAt = engine.clock.UnscaledTime();
        ASSERT_TRUE(RunUntil([&] { return SceneName() == "Game"; }, 20.0));
        double took = engine.clock.UnscaledTime() - shownAt;
        EXPECT_NEAR(took, c.switchAt, 2.5 / 60);
        engine.SetTimeScale(1.0f);
    }
}

TEST_F(LoadingTest, ALevelWithoutACutsceneGoesThroughTheLoadingScreen) {
    OpenMenu();
    game::MenuHandler::levelIndex = 0;
    Prefs().SetInt(game::keys::LevelsUnlocked, 2);
    Press("Play");
    Press("Next");
    Press("Level 2");
    Frame(2);
    EXPECT_TRUE(On("/Loading Canvas/Loading Screen"));
    EXPECT_FALSE(On("/Canvas"));
    Seconds(3.9);
    EXPECT_EQ(SceneName(), "Menu");
    Seconds(0.2);
    EXPECT_EQ(SceneName(), "Game");
}

}  // namespace
}  // namespace flow_test
