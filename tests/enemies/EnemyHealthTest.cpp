/*
 * Takes civilians from full health to death and checks what the fall sets off. A hit through
 * ReduceHealth changes the number and the bar at once, while the death itself is found by a later
 * frame, so the tests run a frame between the hits and their look at GetDeath. The enemy count is
 * a static value shared by all tests, so a test that reads it sets it first.
 */
#include "EnemyScene.hpp"
#include "enemies/CivilianReaction.hpp"
#include "enemies/PlayerDetectionCivilian.hpp"

namespace enemy_test {
namespace {

class EnemyHealthTest : public EnemyScene {
protected:
    Enemy MakeCivilian() { return MakeEnemy<game::CivilianReaction, game::PlayerDetectionCivilian>({40, 0, 0}, 1.0f); }
    Volume* Body(const Enemy& e) { return e.root->Get<Volume>(); }
};

TEST_F(EnemyHealthTest, DiesAtZeroButNotAtHalfAPoint) {
    struct Case {
        float reduction;
        bool dies;
    };
    for (Case c : {Case{100.0f, true}, Case{99.5f, false}, Case{130.0f, true}}) {
        SCOPED_TRACE(c.reduction);
        // Set again in each round, since a round that ends in a death leaves 2 behind.
        game::LevelMasterHandler::targetEnemies = 3;
        Enemy e = MakeCivilian();
        Frame();
        e.health->ReduceHealth(c.reduction);
        EXPECT_FALSE(e.health->GetDeath()) << "death is noticed by the frame check, not by ReduceHealth";
        Frame();
        EXPECT_EQ(e.health->GetDeath(), c.dies);
        EXPECT_EQ(game::LevelMasterHandler::targetEnemies, c.dies ? 2 : 3);
        engine.Destroy(*e.root);
        Frame();
    }
}

TEST_F(EnemyHealthTest, DeathRunsOnceAndRemovesTheEnemyThreeSecondsLater) {
    game::LevelMasterHandler::targetEnemies = 1;
    Enemy e = MakeCivilian();
    // The Ref turns false once the object is gone; the plain pointer in `e` could not be asked
    // after the removal.
    platform::Ref<Object> root(e.root);
    auto* marker = e.root->Get<platform::MinimapMarker>();
    Frame();
    e.health->ReduceHealth(10);
    e.health->ReduceHealth(60);  // two hits of one frame: 100 -> 30
    Frame();
    EXPECT_FALSE(e.health->GetDeath());
    e.health->ReduceHealth(25);
    e.health->ReduceHealth(25);  // 30 -> -20 in one frame
    Frame();
    EXPECT_TRUE(e.health->GetDeath());
    EXPECT_EQ(game::LevelMasterHandler::targetEnemies, 0);
    EXPECT_TRUE(e.anim->TriggerPending("Death"));
    EXPECT_TRUE(e.anim->GetBool("Died"));
    EXPECT_FALSE(Body(e)->Enabled());
    EXPECT_EQ(Shots("award"), 1);

    // Hits after death still lower the health and the bar, but there is no second death.
    e.health->ReduceHealth(25);
    Seconds(1);
    EXPECT_FLOAT_EQ(e.health->currentHealth, -45.0f);
    EXPECT_EQ(game::LevelMasterHandler::targetEnemies, 0);
    EXPECT_EQ(Shots("award"), 1);

    // Stopped game time holds the removal.
    engine.SetTimeScale(0.0f);
    // Longer than the whole three-second wait, so a removal that ran on real time would have
    // happened by now.
    Seconds(5);
    ASSERT_TRUE(root);
    EXPECT_FALSE(marker->hidden);
    engine.SetTimeScale(1.0f);
    Seconds(1.9);  // 2.9 s of game time since the death
    ASSERT_TRUE(root);
    Seconds(0.2);
    EXPECT_FALSE(root);
}

TEST_F(EnemyHealthTest, BarFollowsHealthOverItsScale) {
    Enemy e = MakeCivilian();
    e.health->ReduceHealth(25);
    EXPECT_FLOAT_EQ(e.bar->fillAmount, 0.75f);
    // The fill is health over 100 times `value`: after the second hit 50 / 200 gives 0.25, and the
    // next one leaves -50.
    e.health->value = 2.0f;  // a bar scaled for 200 health
    e.health->ReduceHealth(25);
    EXPECT_FLOAT_EQ(e.bar->fillAmount, 50.0f / 200.0f);
    e.health->ReduceHealth(100);
    EXPECT_FLOAT_EQ(e.bar->fillAmount, 0.0f);  // a negative ratio shows as an empty bar
}

TEST_F(EnemyHealthTest, CountReachesZeroAfterAsManyDeathsAsEnemies) {
    game::LevelMasterHandler::targetEnemies = 3;
    std::vector<Enemy> all;
    for (int i = 0; i < 3; ++i) all.push_back(MakeEnemy<game::CivilianReaction, game::PlayerDetectionCivilian>({40.0f + 5 * i, 0, 0}, 1.0f));
    Frame();
    // All three fall in the same frame, and each must take its own one off the count: 3 to 0.
    for (auto& e : all) e.health->ReduceHealth(100);
    Frame();
    EXPECT_EQ(game::LevelMasterHandler::targetEnemies, 0);
}

}  // namespace
}  // namespace enemy_test
