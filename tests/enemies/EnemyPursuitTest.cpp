/*
 * Sets enemies of three kinds against a hero who moves only when a test moves him, and checks the
 * round of noticing, walking, striking and cooling down. Noticing needs a physics step, walking
 * goes by a fixed length per frame, and the hurt time and cool-down run on game time; the tests
 * use Frame for single steps and Seconds for spans to tell these apart. A strike is read from its
 * log line, the hurt volume and the animator's flags.
 */
#include <cmath>

#include "EnemyScene.hpp"
#include "enemies/CivilianReaction.hpp"
#include "enemies/PlayerDetectionCivilian.hpp"
#include "enemies/PlayerDetectionStoneman.hpp"
#include "enemies/PlayerDetectionSuperhero.hpp"
#include "enemies/StonemanReaction.hpp"
#include "enemies/SuperHeroReaction.hpp"

namespace enemy_test {
namespace {

// Strikes are counted by this text, so it has to change together with the line the pursuit logs.
constexpr const char* kAttackLine = "Enemy is attacking the player";

// The makers are public because the case tables take their addresses as
// &EnemyPursuitTest::Civilian, which a derived test class may not do with a protected member.
class EnemyPursuitTest : public EnemyScene {
public:
    Enemy Civilian(glm::vec3 pos) { return MakeEnemy<game::CivilianReaction, game::PlayerDetectionCivilian>(pos); }
    Enemy Stoneman(glm::vec3 pos) { return MakeEnemy<game::StonemanReaction, game::PlayerDetectionStoneman>(pos); }
    Enemy Superhero(glm::vec3 pos) { return MakeEnemy<game::SuperHeroReaction, game::PlayerDetectionSuperhero>(pos); }
    // Measured between the two origins and in all three axes, not from body to body.
    float Gap(const Enemy& e) const { return glm::distance(e.root->transform.Position(), hero->transform.Position()); }
};

TEST_F(EnemyPursuitTest, StepsUntilWithinReachThenStrikes) {
    struct Case {
        const char* kind;
        Enemy (EnemyPursuitTest::*make)(glm::vec3);
        float start;
        std::vector<float> gaps;  // after each walking frame
    };
    // The last gap of each kind is the first one within its reach. The stoneman reaches 1.8 and
    // walks 0.05 a frame: 1.93 becomes 1.88, 1.83, then 1.78, and the fourth frame strikes. The
    // civilian's step is 0.09.
    const Case cases[] = {
        {"civilian", &EnemyPursuitTest::Civilian, 1.05f, {0.96f}},
        {"stoneman", &EnemyPursuitTest::Stoneman, 1.93f, {1.88f, 1.83f, 1.78f}},
        {"superhero", &EnemyPursuitTest::Superhero, 2.6f, {2.55f, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        logs.clear();
        Enemy e = (this->*c.make)({0, 0, c.start});
        for (float gap : c.gaps) {
            Frame();
            EXPECT_NEAR(Gap(e), gap, 1e-4f);
            EXPECT_TRUE(e.anim->GetBool("Walking"));
            EXPECT_EQ(CountLogs(kAttackLine), 0);
        }
        Frame();
        EXPECT_NEAR(Gap(e), c.gaps.back(), 1e-4f) << "a striking enemy stands";
        EXPECT_EQ(CountLogs(kAttackLine), 1);
        EXPECT_TRUE(e.hurt->ActiveSelf());
        EXPECT_FALSE(e.anim->GetBool("Walking"));
        EXPECT_TRUE(e.anim->TriggerPending("Attacking"));
        // Removed before the next kind comes, or this enemy would go on striking the same hero.
        engine.Destroy(*e.root);
        Frame();
    }
}

TEST_F(EnemyPursuitTest, AtExactlyItsReachAnEnemyStrikes) {
    // The gap equals the reach and no step is taken, so the comparison must include the limit
    // itself.
    Enemy e = Stoneman({0, 0, 1.8f});
    Frame();
    EXPECT_EQ(CountLogs(kAttackLine), 1);
    EXPECT_FLOAT_EQ(Gap(e), 1.8f);
}

TEST_F(EnemyPursuitTest, StrikesFollowTheKindsRhythmAgainstAStandingHero) {
    struct Case {
        const char* kind;
        Enemy (EnemyPursuitTest::*make)(glm::vec3);
        double hurtSeconds;
        double period;
    };
    // Each period is the hurt time plus a cool-down of 3 s: 0.5 + 3 for the civilian, 0.3 + 3 for
    // the others.
    for (Case c : {Case{"civilian", &EnemyPursuitTest::Civilian, 0.5, 3.5},
                   Case{"stoneman", &EnemyPursuitTest::Stoneman, 0.3, 3.3},
                   Case{"superhero", &EnemyPursuitTest::Superhero, 0.3, 3.3}}) {
        SCOPED_TRACE(c.kind);
        Enemy e = (this->*c.make)({0, 0, 0.5f});
        std::vector<double> strikes;
        // A `hurtOnSince` of -1 means the volume is off. Only spans that also end are measured, so
        // one still open when the loop stops does not count.
        double hurtOnSince = -1, longestHurt = 0;
        // Long enough for a third strike at about 7.0 s with the slowest rhythm, and too short for
        // a fourth at about 9.9 s with the fastest.
        int frames = static_cast<int>(7.2 * 60);
        for (int i = 0; i < frames; ++i) {
            logs.clear();
            Frame();
            double now = engine.clock.Time();
            if (CountLogs(kAttackLine)) strikes.push_back(now);
            if (e.hurt->ActiveSelf() && hurtOnSince < 0) hurtOnSince = now;
            if (!e.hurt->ActiveSelf() && hurtOnSince >= 0) {
                longestHurt = std::max(longestHurt, now - hurtOnSince);
                hurtOnSince = -1;
            }
        }
        ASSERT_EQ(strikes.size(), 3u);
        // The cool-down ends in a frame's timed calls; the strike comes in the next frame's pursuit step.
        for (int i = 1; i < 3; ++i) {
            EXPECT_GE(strikes[i] - strikes[i - 1], c.period - 1e-3);
            EXPECT_LE(strikes[i] - strikes[i - 1], c.period + 1.0 / 60 + 1e-3);
        }
        // The volume is looked at once a frame, so the measured span can be off by about a frame.
        EXPECT_NEAR(longestHurt, c.hurtSeconds, 1.5 / 60);
        engine.Destroy(*e.root);
        Frame();
    }
}

TEST_F(EnemyPursuitTest, CoolingDownItChasesButCannotStrike) {
    Enemy e = Civilian({0, 0, 0.5f});
    Frame();
    ASSERT_EQ(CountLogs(kAttackLine), 1);
    hero->transform.SetPosition({0, 0, 3.0f});  // steps away, still detected
    Frame();
    EXPECT_TRUE(e.anim->GetBool("Walking"));
    // The gap of 2.5 closes at 0.09 a frame, which takes 17 frames to get within 1.0.
    Seconds(1.0);  // catches up long before the cool-down ends
    EXPECT_LE(Gap(e), 1.0f);
    EXPECT_EQ(CountLogs(kAttackLine), 1);
    // About 3.6 s have now passed since the first strike, just over the civilian's 3.5 s.
    Seconds(2.6);
    EXPECT_EQ(CountLogs(kAttackLine), 2);
}

TEST_F(EnemyPursuitTest, LeavingTheDetectionStopsTheChaseWhereItIs) {
    Enemy e = Civilian({0, 0, 5.0f});
    Frame(3);
    ASSERT_TRUE(e.anim->GetBool("Walking"));
    glm::quat facing = e.root->transform.Rotation();
    hero->transform.SetPosition({0, 0, -30.0f});
    Frame();
    glm::vec3 stopped = e.root->transform.Position();
    EXPECT_FALSE(e.anim->GetBool("Walking"));
    Frame(30);
    EXPECT_EQ(e.root->transform.Position(), stopped);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(e.root->transform.Rotation(), facing)), 1.0f, 1e-4f);
}

TEST_F(EnemyPursuitTest, ADeadOrDyingEnemyNeitherChasesNorStrikes) {
    Enemy e = Civilian({0, 0, 3.0f});
    Frame();
    e.health->currentHealth = 0;  // before its death check has even run
    glm::vec3 at = e.root->transform.Position();
    // Time enough for a living civilian to strike: from 2.91 it would need 22 steps to come within
    // 1.0.
    Frame(30);
    EXPECT_EQ(e.root->transform.Position(), at);
    EXPECT_EQ(CountLogs(kAttackLine), 0);
}

TEST_F(EnemyPursuitTest, AHigherHeroIsClimbedTowardsAndFaced) {
    hero->transform.SetPosition({0, 4, 0});
    Enemy e = Stoneman({0, 0, 5.0f});
    Frame();
    glm::vec3 p = e.root->transform.Position();
    EXPECT_GT(p.y, 0.0f);
    // The step keeps its length of 0.05 along the slope, so about 0.03 of it goes upwards.
    EXPECT_NEAR(glm::distance(p, glm::vec3(0, 0, 5)), 0.05f, 1e-5f);
    glm::vec3 toHero = glm::normalize(hero->transform.Position() - p);
    EXPECT_NEAR(glm::dot(e.root->transform.Forward(), toHero), 1.0f, 1e-4f);
}

TEST_F(EnemyPursuitTest, StoppedTimeHoldsTheCoolDownButNotTheChase) {
    Enemy e = Civilian({0, 0, 2.0f});
    engine.SetTimeScale(0.0f);
    Frame(30);  // no physics step: the hero is not noticed yet
    EXPECT_FLOAT_EQ(Gap(e), 2.0f);
    engine.SetTimeScale(1.0f);
    Frame();
    engine.SetTimeScale(0.0f);
    // Steps go by frames, not by seconds: from 2.0, twelve steps of 0.09 lead to 0.92, and one was
    // taken in the frame before.
    Frame(30);  // noticed: it closes in and strikes with time stopped
    EXPECT_EQ(CountLogs(kAttackLine), 1);
    Seconds(3);
    EXPECT_TRUE(e.hurt->ActiveSelf()) << "the hurt volume waits for game time";
    engine.SetTimeScale(1.0f);
    // Just over the civilian's hurt time of 0.5 s, none of which could pass while time stood
    // still.
    Seconds(0.6);
    EXPECT_FALSE(e.hurt->ActiveSelf());
}

}  // namespace
}  // namespace enemy_test
