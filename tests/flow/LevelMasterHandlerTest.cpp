/*
 * Checks the level controller at two moments: at scene start it turns the chosen level number into
 * one active level root with its objective text, and at victory it pays cash and unlocks the next
 * level. A test stores the level number, builds the controller and runs a frame before it asks for
 * the reward. Loops over several cases adopt a new scene for each, since the controller pays once
 * per load, while cash and unlocked levels live on in the preferences.
 */
#include "FlowScene.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "flow/MenuHandler.hpp"

namespace flow_test {
namespace {

using game::LevelMasterHandler;
using game::MenuHandler;

class LevelMasterTest : public FlowScene {
protected:
    std::vector<Object*> roots;
    Object* objective = nullptr;
    platform::Text* objectiveText = nullptr;
    platform::Text* winCoins = nullptr;

    LevelMasterHandler& MakeController() {
        objective = &Make("Objective", nullptr, false);
        objectiveText = &Make("Objective Text", objective).Add<platform::Text>();
        winCoins = &MakeText("Win Coins");
        // When called again for a later case, the list would otherwise keep pointers to roots of
        // the replaced scene.
        roots.clear();
        // Level 5 starts switched on, so the controller must also switch a root off, not just turn
        // the chosen one on.
        for (int i = 1; i <= 10; ++i) roots.push_back(&Make("Level " + std::to_string(i), nullptr, i == 5));
        Object& controller = Make("GameController");
        controller.tag = game::tags::GameController;
        auto& m = controller.Add<LevelMasterHandler>();
        for (Object* r : roots) m.levels.push_back(r);
        m.objective = objective;
        m.text = &objectiveText->GetObject();
        for (int i = 1; i <= 10; ++i) m.levelObjectives.push_back("Objective " + std::to_string(i));
        m.WinCoinsText = winCoins;
        return m;
    }
    // Gives the number of the one active root, 0 if none is on and -1 if several are. With roots 3
    // and 5 on, the result goes from 3 to -1 and stays there.
    int OnlyRootOn() const {
        int on = 0;
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i]->ActiveSelf()) on = on ? -1 : static_cast<int>(i) + 1;
        return on;
    }
};

TEST_F(LevelMasterTest, StartSwitchesOnTheChosenLevelAndItsObjective) {
    MenuHandler::levelIndex = 3;
    MakeController();
    Frame();
    EXPECT_TRUE(objective->ActiveSelf());
    EXPECT_EQ(OnlyRootOn(), 3);
    EXPECT_EQ(objectiveText->text, "Objective 3");
    EXPECT_TRUE(logs.empty());
}

TEST_F(LevelMasterTest, ALevelNumberOutOfRangeIsBroughtIntoRangeAndSaid) {
    struct Case {
        int levelIndex;
        int unlocked;
        int played;
    };
    // Zero leads to the highest unlocked level, held within 1 to 10, so 6 unlocked plays 6 and 15
    // plays 10. A negative number goes to 1 and one above 10 goes to 10, whatever is unlocked.
    for (Case c : {Case{0, 0, 1}, Case{0, 6, 6}, Case{0, 15, 10}, Case{-2, 4, 1}, Case{11, 4, 10}, Case{1000, 0, 10}}) {
        SCOPED_TRACE("levelIndex " + std::to_string(c.levelIndex) + ", unlocked " + std::to_string(c.unlocked));
        engine.scenes.Adopt(std::make_unique<platform::Scene>("Game"));
        logs.clear();
        Prefs().SetInt(game::keys::LevelsUnlocked, c.unlocked);
        MenuHandler::levelIndex = c.levelIndex;
        MakeController();
        Frame();
        EXPECT_EQ(MenuHandler::levelIndex, c.played);
        EXPECT_EQ(OnlyRootOn(), c.played);
        EXPECT_EQ(objectiveText->text, "Objective " + std::to_string(c.played));
        EXPECT_EQ(logs, std::vector<std::string>{"Level number " + std::to_string(c.levelIndex) +
                                                 " is outside 1..10; playing level " + std::to_string(c.played)});
    }
}

TEST_F(LevelMasterTest, RewardPaysCashAndUnlocksTheNextLevel) {
    struct Case {
        int level;
        int unlockedBefore;
        int unlockedAfter;
    };
    // Winning a level below 10 raises the unlocked number to the next level but does not lower it:
    // level 2 with 6 unlocked changes nothing. Level 10 has no successor, so 4 stays 4.
    for (Case c : {Case{1, 0, 2}, Case{1, 1, 2}, Case{1, 2, 2}, Case{2, 6, 6}, Case{3, 7, 7}, Case{9, 3, 10},
                   Case{9, 10, 10}, Case{10, 4, 4}, Case{10, 10, 10}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlockedBefore));
        engine.scenes.Adopt(std::make_unique<platform::Scene>("Game"));
        Prefs().SetInt(game::keys::CurrentCash, 50);
        Prefs().SetInt(game::keys::LevelsUnlocked, c.unlockedBefore);
        MenuHandler::levelIndex = c.level;
        LevelMasterHandler& m = MakeController();
        Frame();
        m.LevelUnlocker();
        EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 50 + 100 * c.level);
        EXPECT_EQ(Prefs().GetInt(game::keys::LevelsUnlocked), c.unlockedAfter);
        EXPECT_EQ(winCoins->text, std::to_string(100 * c.level));
    }
}

TEST_F(LevelMasterTest, TheRewardStopsAtTheLargestBalanceAndANegativeBalanceCountsAsNothing) {
    constexpr int kMost = 2147483647;
    struct Case {
        int storedCash;
        int level;
        int cashAfter;
    };
    // The sum is held at the largest int: kMost - 50 plus 1000 would overflow, while kMost - 100
    // plus 100 just fits. A negative balance is taken as 0 first, so -500 with level 2 gives 200.
    // The lowest int is written as a subtraction because 2147483648 does not fit an int.
    for (Case c : {Case{kMost, 1, kMost}, Case{kMost - 50, 10, kMost}, Case{kMost - 100, 1, kMost},
                   Case{-500, 2, 200}, Case{-2147483647 - 1, 10, 1000}}) {
        SCOPED_TRACE("cash " + std::to_string(c.storedCash) + ", level " + std::to_string(c.level));
        engine.scenes.Adopt(std::make_unique<platform::Scene>("Game"));
        Prefs().SetInt(game::keys::CurrentCash, c.storedCash);
        MenuHandler::levelIndex = c.level;
        LevelMasterHandler& m = MakeController();
        Frame();
        m.LevelUnlocker();
        EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), c.cashAfter);
    }
}

TEST_F(LevelMasterTest, RewardIsPaidOncePerLoadAndAgainOnAReplay) {
    MenuHandler::levelIndex = 4;
    LevelMasterHandler& first = MakeController();
    Frame();
    first.LevelUnlocker();
    first.LevelUnlocker();  // a second win path of the same attempt
    EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 400);
    EXPECT_EQ(CountLogs("The reward for level 4 has already been paid"), 1);

    engine.scenes.Adopt(std::make_unique<platform::Scene>("Game"));  // the level is played again
    // A new controller has no payment behind it, so the replay adds another 400. The old one
    // belongs to the replaced scene and is not used again.
    LevelMasterHandler& again = MakeController();
    Frame();
    again.LevelUnlocker();
    EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 800);
    EXPECT_EQ(Prefs().GetInt(game::keys::LevelsUnlocked), 5);
}

}  // namespace
}  // namespace flow_test
