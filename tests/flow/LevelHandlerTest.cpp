/*
 * Builds a small level by hand and checks its life from start to victory. Switching the root on
 * places the hero, restores health and spawns the enemies; deaths lower a shared static count, and
 * four seconds of game time after the target is met the win panel appears, time stops and the
 * reward is paid. The reward goes through the level controller, which pays once per load, so a
 * second route to victory adds nothing. The level's fields have to be filled before the root is
 * switched on.
 */
#include <filesystem>
#include <fstream>

#include "FlowScene.hpp"
#include "enemies/EnemyHealthHandler.hpp"
#include "flow/LevelHandler.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "flow/LevelStartPositionAssign.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/data/SceneLoader.hpp"
#include "player/PlayerReaction.hpp"

namespace flow_test {
namespace {

using game::LevelHandler;
using game::LevelMasterHandler;

// A level root with a LevelHandler, a level controller to pay the reward, and a one-file enemy template.
class LevelHandlerTest : public FlowScene {
protected:
    std::filesystem::path content;
    std::unique_ptr<platform::SceneLoader> loader;
    Object* hero = nullptr;
    Object* pose = nullptr;
    Object* panel = nullptr;
    platform::Text* count = nullptr;
    Object* root = nullptr;

    void SetUp() override {
        FlowScene::SetUp();
        // The folder carries the test's name, so different tests running at the same time do not
        // write to or delete each other's files.
        content = std::filesystem::temp_directory_path() /
                  ("streak-level-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(content / "prefabs");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the loader can read it.
        std::ofstream(content / "prefabs" / "Thug.json")
            << R"({"name": "Thug", "tag": "Enemy", "components": [{"type": "EnemyHealthHandler"}]})";
        loader = std::make_unique<platform::SceneLoader>(content);
    }
    void TearDown() override { std::filesystem::remove_all(content); }

    // Builds the level; switching `root` on starts it.
    LevelHandler& MakeLevel(int target, int enemyCount) {
        Object& controller = Make("GameController");
        controller.tag = game::tags::GameController;
        controller.Add<LevelMasterHandler>();
        hero = &Make("Hero");
        hero->tag = game::tags::Player;
        count = &MakeText("Enemy Count");
        panel = &Make("Level Won", nullptr, false);
        // Built switched off, so that the handler added below does not start before its fields are
        // filled.
        root = &Make("Level 2", nullptr, false);
        pose = &Make("Start", root);
        pose->transform.SetPosition({12, 0, -4});
        pose->transform.SetEulerAngles({0, 90, 0});
        auto& level = root->Add<LevelHandler>();
        level.player = hero;
        level.playerPosition = pose;
        level.enemyCount = &count->GetObject();
        level.target = target;
        level.levelWin = panel;
        Object& templ = loader->Prefab("Thug");
        // Enemy and spawn point are paired by index. The points lie 3 apart along x, so three
        // enemies stand at x = 0, 3 and 6.
        for (int i = 0; i < enemyCount; ++i) {
            Object& p = Make("Point " + std::to_string(i + 1), root);
            p.transform.SetPosition({float(i) * 3, 0, 10});
            p.transform.SetEulerAngles({0, 180, 0});
            level.enemies.push_back(&templ);
            level.spawnPoints.push_back(&p);
        }
        return level;
    }
    // Destroyed objects can still be in the scene's list, so they are filtered out. The template
    // does not show up here: three spawns give three thugs.
    std::vector<Object*> Thugs() {
        std::vector<Object*> out;
        for (auto& o : engine.scenes.Current().Objects())
            if (o->name == "Thug" && !o->IsDestroyed()) out.push_back(o.get());
        return out;
    }
    LevelMasterHandler& FindController() { return *engine.FindWithTag(game::tags::GameController)->Get<LevelMasterHandler>(); }
    void Kill(Object& thug) { thug.Get<game::EnemyHealthHandler>()->ReduceHealth(100); }
};

TEST_F(LevelHandlerTest, StartPlacesTheHeroRestoresHealthAndSpawnsTheEnemies) {
    game::PlayerReaction::playerHealth = 35;
    MakeLevel(5, 3);
    root->SetActive(true);
    Frame();
    EXPECT_EQ(hero->transform.Position(), glm::vec3(12, 0, -4));
    EXPECT_NEAR(hero->transform.EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(game::PlayerReaction::playerHealth, 100.0f);
    EXPECT_EQ(LevelMasterHandler::targetEnemies, 5) << "the target, not the number of templates";
    auto thugs = Thugs();
    ASSERT_EQ(thugs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(thugs[i]->transform.Position(), glm::vec3(float(i) * 3, 0, 10));
        EXPECT_NEAR(thugs[i]->transform.EulerAngles().y, 180.0f, 1e-3f);
        EXPECT_TRUE(thugs[i]->ActiveInHierarchy());
    }
    EXPECT_EQ(count->text, "5");
}

TEST_F(LevelHandlerTest, VictoryComesFourSecondsAfterTheLastDeathAndOnlyOnce) {
    Prefs().SetInt(game::keys::CurrentCash, 0);
    game::MenuHandler::levelIndex = 2;
    MakeLevel(2, 3);
    root->SetActive(true);
    Frame();
    auto thugs = Thugs();
    // The count drops in the dying enemy's frame; the level sees it in the next one.
    Kill(*thugs[0]);
    Frame(2);
    EXPECT_EQ(count->text, "1");
    Kill(*thugs[1]);
    Frame(2);
    EXPECT_EQ(count->text, "0");
    // Just short of the four seconds, which began with the second death. The third death during
    // the wait takes the count to -1 but neither restarts the wait nor brings a second victory.
    Seconds(3.9);
    Kill(*thugs[2]);  // one more than the target
    Frame(2);
    EXPECT_EQ(count->text, "-1");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(interstitials, 0);
    Seconds(0.2);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 0.0f);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 200);
    EXPECT_EQ(Prefs().GetInt(game::keys::LevelsUnlocked), 3);
    // Time has to run again for a second victory to show itself; ten seconds later neither the ad
    // count nor the cash has changed.
    engine.SetTimeScale(1.0f);
    Seconds(10);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 200);
}

TEST_F(LevelHandlerTest, ALevelWithoutEnemiesToBeatIsWonFourSecondsAfterItStarts) {
    game::MenuHandler::levelIndex = 2;
    MakeLevel(0, 0);
    root->SetActive(true);
    Seconds(3.9);
    EXPECT_FALSE(panel->ActiveSelf());
    Seconds(0.2);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(LevelHandlerTest, StoppedTimeHoldsAPendingVictory) {
    game::MenuHandler::levelIndex = 2;
    MakeLevel(0, 0);
    root->SetActive(true);
    Seconds(2);
    engine.SetTimeScale(0.0f);  // paused
    Seconds(10);
    EXPECT_FALSE(panel->ActiveSelf());
    engine.SetTimeScale(1.0f);
    // The 2 s before the stop and 2.1 s after it make 4.1 s of game time; the ten stopped seconds
    // add nothing.
    Seconds(2.1);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(LevelHandlerTest, APanelAlreadyUpAsksForNoAdvertisementAndPaysNothingMore) {
    Prefs().SetInt(game::keys::CurrentCash, 0);
    game::MenuHandler::levelIndex = 2;
    MakeLevel(0, 0);
    root->SetActive(true);
    Frame();
    // Another win path got there first: its panel, its stopped time and its reward.
    panel->SetActive(true);
    FindController().LevelUnlocker();
    // The level's own wait counts game time, so time must run for it to end. Its victory then
    // finds the panel up: time stops again, but no ad is shown and the cash stays at the 200
    // already paid.
    engine.SetTimeScale(1.0f);
    Seconds(4.1);
    EXPECT_EQ(interstitials, 0);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 0.0f);
    EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 200);
}

}  // namespace
}  // namespace flow_test
