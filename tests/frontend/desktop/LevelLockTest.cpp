// A locked level's overlay lies over its button in the window, so a click on it does not start the level.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "frontend/common/WidgetPointer.hpp"

namespace {

class LevelLock : public flow_test::MenuWorld {
protected:
    frontend::WidgetPointer pointer;
    void Click(glm::vec2 canvasPoint) {
        // A window the size of the reference canvas: pixels are canvas units with y from the top.
        glm::vec2 px{canvasPoint.x, 1080.0f - canvasPoint.y};
        pointer.Handle(engine, 1, frontend::WidgetPointer::Phase::Down, px);
        pointer.Handle(engine, 1, frontend::WidgetPointer::Phase::Up, px);
    }
    glm::vec2 CentreOf(const std::string& path) {
        glm::vec4 r = Find(path)->Get<platform::Button>()->CanvasRect();
        return {r.x + r.z / 2, r.y + r.w / 2};
    }
};

TEST_F(LevelLock, ClickingALockedLevelDoesNothingAndAnUnlockedOneIsChosen) {
    pointer.SetWindowSize({1920, 1080});
    Prefs().SetInt("Levels Unlocked", 1);
    OpenMenu();
    Press("Play");
    Frame(2);
    Press("Next");
    Frame(2);
    ASSERT_TRUE(On("/Canvas/Level Selection/Level 2 Lock"));
    ASSERT_FALSE(On("/Canvas/Level Selection/Level 1 Lock"));
    Click(CentreOf("/Canvas/Level Selection/Level 2"));
    EXPECT_EQ(game::MenuHandler::levelIndex, 0);
    Click(CentreOf("/Canvas/Level Selection/Level 1"));
    EXPECT_EQ(game::MenuHandler::levelIndex, 1);
}

}  // namespace
#endif
