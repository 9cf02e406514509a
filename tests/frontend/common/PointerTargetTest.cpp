// What lies under the pointer, in the shipped menu: popups, locks and the banner keep the pointer from what
// is drawn under them, for a window's clicks and for a script's presses alike.
#include <gtest/gtest.h>

#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "frontend/common/CanvasLayout.hpp"
#include "frontend/common/PointerTarget.hpp"
#include "frontend/common/ScriptRunner.hpp"
#include "frontend/common/WidgetPointer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/packages/Ads.hpp"

namespace {

using frontend::CanvasLayout;
using frontend::PointerTarget;

const glm::vec2 kWindow{1920, 1080};

class PointerRule : public flow_test::MenuWorld {
protected:
    frontend::WidgetPointer pointer;

    void SetUp() override {
        MenuWorld::SetUp();
        pointer.SetWindowSize(kWindow);
    }
    // A window pixel on `path`'s widget: its middle, or the point of it at (fx, fy) of its size.
    glm::vec2 On(const std::string& path, glm::vec2 at = {0.5f, 0.5f}) {
        auto* w = Find(path)->Get<platform::Widget>();
        CanvasLayout layout = CanvasLayout::ForScreens(engine, kWindow);
        glm::vec4 r = layout.RectOf(*w);
        return layout.ToWindow({r.x + r.z * at.x, r.y + r.w * at.y});
    }
    void Click(glm::vec2 px) {
        pointer.Handle(engine, 1, frontend::WidgetPointer::Phase::Down, px);
        pointer.Handle(engine, 1, frontend::WidgetPointer::Phase::Up, px);
    }
    // Runs one script line; returns its error (empty when it ran).
    std::string Script(const std::string& line) {
        frontend::ScriptRunner s;
        s.LoadText(line + "\n");
        s.BeforeFrame(engine, kFrame);
        return s.Error();
    }
};

TEST_F(PointerRule, APopupTakesEveryClickThatMissesItAndCoveredButtonsCannotBePressed) {
    struct Case {
        std::vector<std::string> open;  // presses that bring the popup up
        std::string popup;              // its object
        std::string behind;             // a button under it
        glm::vec2 at;                   // where on that button the click lands
    };
    const std::string shop = "/Canvas/Character Selection/Background/";
    const Case cases[] = {
        // "More Apps" sticks out at the popup's right edge: its visible part is still the popup's.
        {{"Settings"}, "/Canvas/Settings", "/Canvas/Main Menu/More Apps", {0.95f, 0.5f}},
        {{"Exit"}, "/Canvas/Exit Screen", "/Canvas/Main Menu/Play", {0.5f, 0.5f}},
        {{"Play", "Next Car", "Buy 2"}, shop + "Not Enough Cash", shop + "Back", {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        OpenMenu();
        for (auto& p : c.open) {
            Press(p);
            Frame(2);
        }
        ASSERT_TRUE(MenuWorld::On(c.popup));
        glm::vec2 px = On(c.behind, c.at);
        PointerTarget t = PointerTarget::At(engine, kWindow, px);
        EXPECT_EQ(t.kind, PointerTarget::Kind::Blocked);
        EXPECT_EQ(t.object, Find(c.popup));
        size_t urls = Of("url").size();
        Click(px);
        Frame(2);
        EXPECT_EQ(Of("url").size(), urls) << "no link opened";
        EXPECT_TRUE(MenuWorld::On(c.popup)) << "the popup stays";
        std::string name = Find(c.behind)->name;
        EXPECT_EQ(Script("press " + name), "script line 1: button \"" + name + "\" is covered by \"" +
                                                  Find(c.popup)->name + "\" (\"press " + name + "\")");
    }
}

TEST_F(PointerRule, ALockedLevelCannotBeStartedItsLockClicksAndSaysWhichLevelOpensIt) {
    Prefs().SetInt(game::keys::LevelsUnlocked, 2);
    OpenMenu();
    Press("Play");
    Press("Next");
    Frame(2);
    EXPECT_NE(Script("press Level 3").find("is covered by \"Level 3 Lock\""), std::string::npos);
    Click(On("/Canvas/Level Selection/Level 3"));
    Frame();
    EXPECT_EQ(game::MenuHandler::levelIndex, 0) << "the level did not start";
    engine.sounds.Drop();
    EXPECT_EQ(Script("press Level 3 Lock"), "");
    ASSERT_EQ(engine.sounds.Pending().size(), 1u);
    EXPECT_EQ(engine.sounds.Pending()[0].clip, "click");
    ASSERT_TRUE(MenuWorld::On("/Canvas/Level Selection/Locked Message"));
    EXPECT_EQ(Get<platform::Text>("/Canvas/Level Selection/Locked Message").text, "Win level 2 to unlock level 3");
    Seconds(3.0);
    EXPECT_FALSE(MenuWorld::On("/Canvas/Level Selection/Locked Message")) << "the message goes after a moment";
    EXPECT_EQ(Script("press Level 2"), "") << "an unlocked level starts";
    EXPECT_EQ(game::MenuHandler::levelIndex, 2);
}

TEST_F(PointerRule, TheBannersBandIsTheBannersAndTheScreensLieBelowIt) {
    OpenMenu();
    ASSERT_TRUE(platform::Ads::Of(engine).bannerShown);
    CanvasLayout plain(kWindow), screens = CanvasLayout::ForScreens(engine, kWindow);
    float band = platform::Ads::kBannerHeight * plain.Scale();
    EXPECT_NEAR(screens.ToWindow({0, screens.Extent().y}).y, band, 0.5f) << "the canvas's top edge is the banner's bottom";
    EXPECT_EQ(PointerTarget::At(engine, kWindow, {960, band / 2}).kind, PointerTarget::Kind::Banner);
    // Every widget of the menu lies below the band.
    for (const char* path : {"/Canvas/Main Menu/Play", "/Canvas/Main Menu/Title", "/Canvas/Main Menu/Exit"}) {
        SCOPED_TRACE(path);
        EXPECT_GE(On(path, {0.5f, 1.0f}).y, band - 0.5f);
    }
    // The device's own safe area comes on top of the banner.
    engine.safeArea.top = 40;
    engine.safeArea.left = 60;
    CanvasLayout notched = CanvasLayout::ForScreens(engine, kWindow);
    EXPECT_NEAR(notched.ToWindow({0, notched.Extent().y}).y, 40 + band * (1080 - 40) / 1080.0f, 1.0f);
    EXPECT_NEAR(notched.ToWindow({0, 0}).x, 60, 0.01f);
}

TEST(PointerRuleDemo, ScriptsPressButtonsThatLieOnNoCanvas) {
    platform::Engine e;
    auto& b = e.scenes.Current().CreateObject("Loose").Add<platform::Button>();
    std::string why;
    EXPECT_TRUE(PointerTarget::Reaches(e, b, kWindow, why)) << why;
}

}  // namespace
