// The menu scene as shipped: screens, the volume step, level selection and the level start.
#include "platform/audio/AudioSource.hpp"
#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "frontend/common/CanvasLayout.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace flow_test {
namespace {

using game::MenuHandler;

const std::string kMain = "/Canvas/Main Menu";
const std::string kSettings = "/Canvas/Settings";
const std::string kExit = "/Canvas/Exit Screen";
const std::string kShop = "/Canvas/Character Selection";
const std::string kShopBg = "/Canvas/Character Selection/Background";
const std::string kLevels = "/Canvas/Level Selection";
const std::string kLevelStart = "/Level Start";
const std::string kLoading = "/Loading Canvas/Loading Screen";

class MenuTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        OpenMenu();
    }
    // Main menu -> shop -> level selection, as a player gets there.
    void ToLevelSelection() {
        Press("Play");
        Frame();
        Press("Next");
        Frame();
    }
};

TEST_F(MenuTest, OpensOnTheMainMenuAndAsksForTheTopBannerOnce) {
    EXPECT_TRUE(On(kMain));
    for (auto* p : {&kSettings, &kExit, &kShop, &kLevels, &kLevelStart, &kLoading}) EXPECT_FALSE(On(*p)) << *p;
    Seconds(2.0);
    auto banners = Ads("banner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]["position"], "Top");
    EXPECT_EQ(banners[0]["bannerType"], "SmartBanner");
}

// The frame in which the menu comes in (after the consent) is drawn before the menu's starts run: the banner
// is already up then, so that first picture is laid out as every later one, below the banner.
class MenuComingInTest : public MenuWorld {};

TEST_F(MenuComingInTest, TheMenuIsLaidOutBelowTheBannerFromTheFrameItComesIn) {
    Load("Startup");
    Seconds(1.0);
    Press("Ok");
    while (SceneName() != "Menu") Frame();  // the frame whose end brings the menu in, and draws it
    ASSERT_TRUE(On(kMain));
    const glm::vec2 window{2532, 1170};
    auto& play = Get<platform::Button>(kMain + "/Play");
    auto pixels = [&] {
        const auto layout = frontend::CanvasLayout::ForWidget(engine, play, window);
        return layout.ToPixels(layout.RectOf(play));
    };
    EXPECT_TRUE(platform::Ads::Of(engine).bannerShown);
    EXPECT_GT(frontend::CanvasLayout::BannerRect(engine, window).w, 0.0f);
    const glm::vec4 first = pixels();
    Seconds(1.0);
    EXPECT_EQ(first, pixels()) << "no jump after the first frame";
    EXPECT_EQ(Ads("banner").size(), 1u);
}

// The settings' vibration switch says what it will do and keeps the choice with the progress.
TEST_F(MenuTest, TheVibrationSwitchFlipsAndIsStored) {
    Press("Settings");
    auto& button = Get<platform::Button>(kSettings + "/Vibration");
    EXPECT_EQ(button.label, "Vibration: On");
    Press("Vibration");
    EXPECT_EQ(Prefs().GetInt(game::keys::VibrationOff), 1);
    EXPECT_EQ(button.label, "Vibration: Off");
    Press("Cross");
    Press("Settings");
    EXPECT_EQ(button.label, "Vibration: Off") << "shown as stored when the settings open again";
    Press("Vibration");
    EXPECT_EQ(Prefs().GetInt(game::keys::VibrationOff), 0);
    EXPECT_EQ(button.label, "Vibration: On");
}

TEST_F(MenuTest, ButtonsSwitchOnlyTheScreensTheyName) {
    Press("Settings");
    EXPECT_TRUE(On(kSettings));
    EXPECT_TRUE(On(kMain));  // the settings open over the main menu
    Press("Cross");
    EXPECT_FALSE(On(kSettings));

    size_t before = Ads("interstitial").size();
    Press("Exit");
    EXPECT_TRUE(On(kExit));
    EXPECT_EQ(Ads("interstitial").size(), before + 1);
    Press("No");
    EXPECT_FALSE(On(kExit));
    EXPECT_FALSE(engine.QuitRequested());

    Press("Play");
    EXPECT_TRUE(On(kShop));
    EXPECT_FALSE(On(kMain));
    Press("Next");
    EXPECT_TRUE(On(kLevels));
    EXPECT_TRUE(Find(kShop)->ActiveSelf());  // the shop stays on behind the level selection
    EXPECT_FALSE(On(kShopBg));
    Press("Level Back");
    EXPECT_FALSE(On(kLevels));
    EXPECT_TRUE(On(kShop));
    EXPECT_TRUE(On(kShopBg));
}

TEST_F(MenuTest, YesQuitsAndTheTwoStoreButtonsOpenTheirAddresses) {
    Press("Rate Us");
    Press("More Apps");
    auto urls = Of("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["address"], engine.settings["gameRateUsLink"]);
    EXPECT_EQ(urls[1]["address"], engine.settings["moreAppsLink"]);
    Press("Exit");
    Press("Yes");
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(Of("quit").size(), 1u);
}

TEST_F(MenuTest, TheVolumeSliderDrivesTheOpenScreensSoundAndResetRestoresBothSliders) {
    auto& volume = Get<platform::Slider>(kSettings + "/Volume");
    auto& music = Get<platform::Slider>(kSettings + "/Music");
    auto& mainSound = Get<platform::AudioSource>(kMain);
    auto& shopSound = Get<platform::AudioSource>(kShop);
    Press("Settings");
    volume.SetValue(0.3f);
    music.SetValue(0.9f);
    Frame();
    EXPECT_FLOAT_EQ(MenuHandler::volumeValue, 0.3f);
    EXPECT_FLOAT_EQ(mainSound.volume, 0.3f);
    Press("Reset");
    EXPECT_FLOAT_EQ(music.value, 0.5f);
    EXPECT_FLOAT_EQ(volume.value, 1.0f);
    EXPECT_FLOAT_EQ(mainSound.volume, 0.3f);  // follows in the next volume step
    Frame();
    EXPECT_FLOAT_EQ(mainSound.volume, 1.0f);

    Press("Cross");
    Press("Play");  // now the shop's sound follows and the main menu's is left alone
    volume.SetValue(0.6f);
    Frame();
    EXPECT_FLOAT_EQ(shopSound.volume, 0.6f);
    EXPECT_FLOAT_EQ(mainSound.volume, 1.0f);
}

TEST_F(MenuTest, LockOverlaysFollowTheUnlockedCountAndTheCashIsShown) {
    struct Case {
        int unlocked;
        int firstLocked;  // overlays of levels below this are lifted
    };
    for (Case c : {Case{0, 2}, Case{2, 3}, Case{10, 11}}) {
        SCOPED_TRACE(c.unlocked);
        Prefs().SetInt(game::keys::LevelsUnlocked, c.unlocked);
        Prefs().SetInt(game::keys::CurrentCash, 40 + c.unlocked);
        Load("Menu");
        Frame();
        ToLevelSelection();
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(On(kLevels + "/Level " + std::to_string(n) + " Lock"), n >= c.firstLocked) << "level " << n;
        EXPECT_EQ(Get<platform::Text>(kLevels + "/Cash").text, std::to_string(40 + c.unlocked));
    }
}

TEST_F(MenuTest, TheLevelSelectionAsksForOneInterstitialPerMenuLoad) {
    size_t before = Ads("interstitial").size();
    Press("Play");
    Frame();
    size_t afterShop = Ads("interstitial").size();
    EXPECT_EQ(afterShop, before + 1);  // the shop's own first start
    for (int i = 0; i < 3; ++i) {
        Press("Next");
        Frame();
        Press("Level Back");
        Frame();
    }
    EXPECT_EQ(Ads("interstitial").size(), afterShop + 1);
}

TEST_F(MenuTest, ALevelButtonStoresItsNumberAndStartsThatLevel) {
    Prefs().SetInt(game::keys::LevelsUnlocked, 10);
    ToLevelSelection();
    Press("Level 4");
    EXPECT_EQ(MenuHandler::levelIndex, 4);
    EXPECT_TRUE(On(kLevelStart));
    Press("Level 3");  // pressed again before the level starts: the last number counts
    EXPECT_EQ(MenuHandler::levelIndex, 3);
    Frame();
    EXPECT_TRUE(On("/Cutscenes/Cutscene 3"));
    EXPECT_FALSE(On("/Canvas"));  // the menu's view is put away for the cutscene
    EXPECT_FALSE(On("/Main Camera"));
}

TEST_F(MenuTest, QuickPlayWithNoLevelChosenStartsTheFurthestLevelReached) {
    struct Case {
        const char* button;
        int chosen;    // levelIndex before
        int unlocked;  // "Levels Unlocked"
        int plays;
    };
    for (Case c : {Case{"LevelNext", 0, 0, 1}, Case{"Survive", 0, 4, 4}, Case{"LevelNext", 0, 10, 10},
                   Case{"Survive", 6, 2, 6}}) {
        SCOPED_TRACE(std::string(c.button) + " unlocked " + std::to_string(c.unlocked));
        MenuHandler::levelIndex = c.chosen;
        Prefs().SetInt(game::keys::LevelsUnlocked, c.unlocked);
        Load("Menu");
        Frame();
        ToLevelSelection();
        Press(c.button);
        EXPECT_EQ(MenuHandler::levelIndex, c.plays);
        EXPECT_TRUE(On(kLevelStart));
        EXPECT_FALSE(Find(kLevels)->ActiveSelf());
    }
}

}  // namespace
}  // namespace flow_test
