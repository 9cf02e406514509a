/*
 * Drives the in-game menu through its button names, focus changes and volume slider in a small
 * hand-made world, and watches the time scale, the panels, the scene loads and the number of ads.
 * The menu and the level-end panels share the time scale: a pause is taken only while time runs,
 * which keeps a Resume from restarting a level that has ended. Volume and level number are
 * statics, so a test that depends on them sets them before its first frame.
 */
#include <gtest/gtest.h>

#include "flow/InGameMenuHandler.hpp"
#include "flow/LevelHandler.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/ui/Widgets.hpp"
#include "flow/ZoneScene.hpp"

namespace zone_test {
namespace {

using game::InGameMenuHandler;
using game::MenuHandler;

// Builds the pause panel, slider, camera sound and handler and links them by hand. It is separate
// from the fixture, so a test with many cases can create a new world for each.
struct MenuWorld : World {
    InGameMenuHandler* menu = nullptr;
    Object* pauseMenu = nullptr;
    platform::Slider* slider = nullptr;
    platform::AudioSource* cameraAudio = nullptr;

    MenuWorld() {
        Object& cam = Make("Main Camera");
        cam.tag = game::tags::MainCamera;
        cameraAudio = &cam.Add<platform::AudioSource>();
        pauseMenu = &Panel("Pause Menu");
        Object& vol = Make("Volume", {}, pauseMenu);
        slider = &vol.Add<platform::Slider>();
        slider->value = 0.8f;
        menu = &Make("Menu Handler").Add<InGameMenuHandler>();
        menu->pauseMenu = pauseMenu;
        menu->volume = &vol;
    }
};

class InGameMenuTest : public ::testing::Test, public MenuWorld {};

TEST_F(InGameMenuTest, PauseHoldsAPendingVictoryAndResumeLetsItRunOn) {
    MenuHandler::levelIndex = 2;
    Controller();
    Object& won = Panel("Level Won");
    auto& level = Make("Level 2").Add<game::LevelHandler>();
    level.target = 0;  // nothing to defeat: won 4 s after the start
    level.levelWin = &won;
    Seconds(1.0);

    menu->OnButton("Pause");
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(pauseMenu->ActiveSelf());
    EXPECT_EQ(interstitials, 1);
    Seconds(20.0);
    EXPECT_FALSE(won.ActiveSelf()) << "the victory waits while the game is paused";

    menu->OnButton("Resume");
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(pauseMenu->ActiveSelf());
    // One second ran before the pause and the 20 paused seconds do not count, so this reaches 3.5
    // s of the four; the next second crosses the limit at 4.5 s.
    Seconds(2.5);
    EXPECT_FALSE(won.ActiveSelf());
    Seconds(1.0);
    EXPECT_TRUE(won.ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Cash(), 200);

    // The level-won panel has stopped time: "Pause" is not taken, so no "Resume" can set time running under it.
    menu->OnButton("Pause");
    EXPECT_FALSE(pauseMenu->ActiveSelf());
    EXPECT_EQ(interstitials, 2) << "one for the pause, one for the victory";

    // Time is started by hand so that Pause is accepted again. Two more accepted pauses take the
    // count from 2 to 4; the Resume between them asks for no ad.
    engine.SetTimeScale(1.0f);
    menu->OnButton("Pause");
    menu->OnButton("Resume");
    menu->OnButton("Pause");
    EXPECT_EQ(interstitials, 4) << "every Pause asks for an interstitial";
}

TEST_F(InGameMenuTest, LosingFocusPausesWithoutAnAdAndOnlyWhileTimeRuns) {
    Frame();
    engine.SetFocused(false);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(pauseMenu->ActiveSelf());
    EXPECT_EQ(interstitials, 0) << "no ad greets a player coming back";
    engine.SetFocused(true);
    Frame();
    EXPECT_EQ(Scale(), 0.0f) << "the game stays paused until the player resumes";
    EXPECT_TRUE(pauseMenu->ActiveSelf());

    // With time stopped by a level-end panel, losing focus leaves it as it is.
    menu->OnButton("Resume");
    Object& won = Panel("Level Won");
    won.SetActive(true);
    engine.SetTimeScale(0.0f);
    engine.SetFocused(false);
    EXPECT_FALSE(pauseMenu->ActiveSelf());
}

TEST(InGameMenu, LevelEndButtonsLoadTheNextOrSameLevelOrTheMenu) {
    // Next raises the level number by one up to 10; at level 10 it leaves for the menu and the
    // number stays. Button names must match exactly, so "next" does nothing.
    struct Case {
        const char* button;
        int levelBefore;
        const char* scene;  // nullptr: nothing is loaded
        int levelAfter;
    } cases[] = {
        {"Next", 1, "Game", 2},       {"Next", 9, "Game", 10},      {"Next", 10, "Menu", 10},
        {"Restart", 4, "Game", 4},    {"Main Menu", 4, "Menu", 4},  {"Main Menu", 10, "Menu", 10},
        {"next", 4, nullptr, 4},      {"Quit", 4, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.levelBefore));
        MenuWorld w;
        MenuHandler::levelIndex = c.levelBefore;
        w.Frame();
        w.engine.SetTimeScale(0.0f);  // a level-end panel is up
        w.menu->OnButton(c.button);
        w.Frame();
        EXPECT_EQ(MenuHandler::levelIndex, c.levelAfter);
        if (c.scene) {
            ASSERT_EQ(w.scenes.size(), 1u);
            EXPECT_EQ(w.scenes[0], c.scene);
            EXPECT_EQ(w.engine.scenes.Current().Name(), c.scene);
            EXPECT_EQ(w.Scale(), 1.0f) << "no stopped time is carried into the next scene";
        } else {
            EXPECT_TRUE(w.scenes.empty());
            EXPECT_EQ(w.Scale(), 0.0f);
        }
        EXPECT_EQ(w.interstitials, 0);
    }
}

// The slider is built at 0.8 and the chosen volume is 0.6, so the first frame shows which of the
// two wins.
TEST_F(InGameMenuTest, TheSliderStartsFromTheVolumeChosenAndSetsTheCameraVolumeEveryFrameAlsoWhilePaused) {
    MenuHandler::volumeValue = 0.6f;  // chosen in the menu's settings
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 0.6f) << "not the scene's 0.8";
    EXPECT_FLOAT_EQ(MenuHandler::volumeValue, 0.6f);
    EXPECT_FLOAT_EQ(cameraAudio->volume, 0.6f);
    EXPECT_FLOAT_EQ(engine.sounds.volume, 0.6f) << "the mix's master follows";
    menu->OnButton("Pause");
    slider->SetValue(0.25f);
    // Frames still run at time scale 0, so the handler can pass the new slider value on while
    // paused.
    Frame();
    EXPECT_FLOAT_EQ(MenuHandler::volumeValue, 0.25f);
    EXPECT_FLOAT_EQ(cameraAudio->volume, 0.25f);
}

}  // namespace
}  // namespace zone_test
