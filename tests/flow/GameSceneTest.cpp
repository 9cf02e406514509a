// The play scene as shipped: every level root starts the level it should, with its enemies, and every
// fighting level can be won.
#include <map>

#include "FlowScene.hpp"
#include "enemies/EnemyHealthHandler.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/MiscHandler.hpp"
#include "platform/data/SceneLoader.hpp"
#include "player/PlayerReaction.hpp"

namespace flow_test {
namespace {

// Loads the shipped play scene from STREAK_DATA_DIR instead of building objects by hand, so the
// paths and names used below must match the scene data. Tests that loop load it again for each
// case, and pointers into the scene are fetched anew after each Play.
class GameSceneTest : public FlowScene {
protected:
    void SetUp() override {
        FlowScene::SetUp();
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
    }
    // The level number is a static that decides which level the scene starts, so it has to be set
    // before the load. The frame afterwards lets the scene's components start and leaves the game
    // at the objective with time stopped.
    void Play(int level) {
        game::MenuHandler::levelIndex = level;
        ASSERT_TRUE(engine.scenes.LoadNow("Game")) << engine.FailMessage();
        Frame();
    }
    // The objective panel's OK, which sets the level going.
    void Ok() { engine.FindWithTag(game::tags::GameController)->Get<game::MiscHandler>()->OnObjectiveNext(); }
    // Groups by object name and counts just the enemies that are active along with their parents,
    // so those under a switched-off level root stay out. A kind without an active enemy has no
    // entry, which lets the result be compared directly with a table row.
    std::map<std::string, int> EnemiesByKind() {
        std::map<std::string, int> kinds;
        for (auto& o : engine.scenes.Current().Objects())
            if (o->Get<game::EnemyHealthHandler>() && o->ActiveInHierarchy()) ++kinds[o->name];
        return kinds;
    }
    Object* Find(const std::string& path) { return engine.scenes.Current().FindPath(path); }
};

// A null objective marks a level that is not won by defeating enemies. Its empty map means that no
// enemies count toward winning, not that none are present.
struct LevelCase {
    int level;
    const char* objective;
    std::map<std::string, int> enemies;
};
// The number in a fighting level's objective is the sum of its map: level 6 has 3 + 2 + 2 = 7.
// Text and map have to change together.
const LevelCase kLevels[] = {
    {1, "Defeat the 5 thugs", {{"Civilian", 5}}},
    {2, "Defeat the 6 thugs", {{"Civilian", 6}}},
    {3, nullptr, {}},
    {4, "Defeat the 5 enemies", {{"Civilian", 1}, {"Stoneman", 4}}},
    {5, nullptr, {}},
    {6, "Defeat the 7 enemies", {{"Civilian", 3}, {"Stoneman", 2}, {"Superhero", 2}}},
    {7, "Defeat the 8 enemies", {{"Civilian", 1}, {"Stoneman", 3}, {"Superhero", 4}}},
    {8, nullptr, {}},
    {9, nullptr, {}},
    {10, "Defeat all 11 enemies", {{"Civilian", 4}, {"Stoneman", 3}, {"Superhero", 4}}},
};

TEST_F(GameSceneTest, EachLevelRootStartsItsLevel) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Both values are statics that outlive a scene load. They are set to numbers a level start
        // should not leave behind, so the checks below pass only if the level really writes them.
        game::LevelMasterHandler::targetEnemies = -7;
        game::PlayerReaction::playerHealth = 3;
        Play(c.level);
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(Find("/Level " + std::to_string(i))->ActiveSelf(), i == c.level) << i;
        auto* text = Find("/Canvas/Objective/Objective Text")->Get<platform::Text>();
        EXPECT_TRUE(Find("/Canvas/Objective")->ActiveSelf());
        EXPECT_FALSE(text->text.empty());
        EXPECT_FLOAT_EQ(game::PlayerReaction::playerHealth, 100.0f);
        // The health left from the last attempt is gone before the HUD looks at it: no low-health offer.
        EXPECT_FALSE(Find("/Canvas/Low Health")->ActiveSelf());
        EXPECT_EQ(engine.clock.Scale(), 0.0f) << "held behind the objective";
        if (!c.objective) continue;  // the levels won by their zones are checked with the zones
        EXPECT_EQ(text->text, c.objective);
        EXPECT_EQ(EnemiesByKind(), c.enemies);
        int total = 0;
        for (auto& [k, n] : c.enemies) total += n;
        EXPECT_EQ(game::LevelMasterHandler::targetEnemies, total);
        glm::vec3 start = Find("/Level " + std::to_string(c.level) + "/Start")->transform.Position();
        EXPECT_LT(glm::distance(Find("/Hero")->transform.Position(), start), 0.5f);
    }
}

// The level waits for the player: however long its objective is read, no enemy notices the hero, no car
// sets off and the countdown holds; OK sets it all going.
TEST_F(GameSceneTest, NothingMovesBehindTheObjectiveUntilOk) {
    // Lists positions in scene order, so two snapshots compare element by element and exactly. An
    // enemy or car that appears or disappears changes the length and also counts as a difference.
    auto where = [this] {
        std::vector<glm::vec3> at;
        for (auto& o : engine.scenes.Current().Objects())
            if (o->ActiveInHierarchy() &&
                (o->Get<game::EnemyHealthHandler>() || o->tag == game::tags::Car || o->tag == game::tags::Player))
                at.push_back(o->transform.Position());
        return at;
    };
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Play(c.level);
        auto* timer = Find("/Canvas/Countdown")->Get<platform::Text>();
        const std::vector<glm::vec3> before = where();
        const int attacks = CountLogs("Enemy is attacking the player");
        Seconds(20);
        EXPECT_TRUE(where() == before) << "something moved behind the objective";
        EXPECT_FLOAT_EQ(game::PlayerReaction::playerHealth, 100.0f);
        EXPECT_EQ(CountLogs("Enemy is attacking the player"), attacks);
        EXPECT_EQ(timer->text, "04 : 20");
        Ok();
        EXPECT_FALSE(Find("/Canvas/Objective")->ActiveSelf());
        EXPECT_EQ(engine.clock.Scale(), 1.0f);
        // The countdown starts at 4:20, so 1.5 s of play leaves 4:18.5, shown as 04 : 18. The half
        // second keeps the check clear of the moment when the digit changes.
        Seconds(1.5);
        EXPECT_EQ(timer->text, "04 : 18");
        if (c.level == 5 || c.level == 9) {
            EXPECT_FALSE(where() == before) << "the runaway car is off";
        }
    }
}

TEST_F(GameSceneTest, EveryFightingLevelIsWonByDefeatingItsEnemies) {
    for (const LevelCase& c : kLevels) {
        if (!c.objective) continue;
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Cleared for each level so that the balance at the end is this level's reward alone, for
        // example 600 after level 6.
        Prefs().SetInt(game::keys::CurrentCash, 0);
        Play(c.level);
        Ok();
        // Defeats the enemies directly through their health, without a fight. The remaining count
        // must land on exactly 0, so a defeated enemy may be counted just once.
        for (auto& o : engine.scenes.Current().Objects())
            if (auto* h = o->Get<game::EnemyHealthHandler>()) h->ReduceHealth(1000);
        Frame(2);
        EXPECT_EQ(game::LevelMasterHandler::targetEnemies, 0);
        EXPECT_EQ(Find("/Canvas/Enemy Count")->Get<platform::Text>()->text, "0");
        Seconds(4.1);
        EXPECT_TRUE(Find("/Canvas/Level Won")->ActiveSelf());
        EXPECT_EQ(engine.clock.Scale(), 0.0f);
        EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCash), 100 * c.level);
        EXPECT_EQ(Find("/Canvas/Level Won/Win Coins")->Get<platform::Text>()->text, std::to_string(100 * c.level));
    }
}

TEST_F(GameSceneTest, TheEnemyCountShowsOnlyInLevelsWonByDefeatingEnemies) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Play(c.level);
        bool fighting = !c.enemies.empty() && c.level != 9;  // level 9's stonemen guard a car; nothing counts them
        EXPECT_EQ(Find("/Canvas/Enemy Count")->ActiveInHierarchy(), fighting);
        EXPECT_EQ(Find("/Canvas/Enemies Label")->ActiveInHierarchy(), fighting);
    }
}

// Health alone decides the reason: 0 and below read as out of health, while 40 leaves only the
// clock to blame. The countdown is not run down for this.
TEST_F(GameSceneTest, TheGameOverPanelSaysWhyTheLevelWasLost) {
    struct Case {
        float health;
        const char* reason;
    };
    for (Case c : {Case{0.0f, "Out of health"}, Case{-5.0f, "Out of health"}, Case{40.0f, "Time is up"}}) {
        SCOPED_TRACE(c.reason);
        Play(1);
        // Set after Play, since starting a level puts health back to 100 and would wipe the case's
        // value.
        game::PlayerReaction::playerHealth = c.health;
        engine.FindWithTag(game::tags::GameController)->Get<game::MiscHandler>()->GameOver();
        ASSERT_TRUE(Find("/Canvas/Game Over")->ActiveInHierarchy());
        EXPECT_EQ(Find("/Canvas/Game Over/Game Over Reason")->Get<platform::Text>()->text, c.reason);
    }
}

}  // namespace
}  // namespace flow_test
