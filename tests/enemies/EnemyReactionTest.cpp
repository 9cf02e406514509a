/*
 * Lets tagged hero volumes touch enemies and checks the damage, the bar, the animation trigger and
 * the sound that follow. Hit does a whole contact: the volume appears, a frame lets it enter, and
 * it is taken away again. An accepted hit locks its kind of attack for one second of game time, so
 * tests that want the next hit to count let Seconds run in between, and the others stay inside the
 * lock on purpose.
 */
#include "EnemyScene.hpp"
#include "enemies/CivilianReaction.hpp"
#include "enemies/PlayerDetectionCivilian.hpp"
#include "enemies/PlayerDetectionStoneman.hpp"
#include "enemies/PlayerDetectionSuperhero.hpp"
#include "enemies/StonemanReaction.hpp"
#include "enemies/SuperHeroReaction.hpp"

namespace enemy_test {
namespace {

using game::tags::FootHurtPoint;
using game::tags::Hand1;
using game::tags::Hand2;
using game::tags::RangeBlast;

// Public so that the table of kinds can take the address of Far through this class's name.
class EnemyReactionTest : public EnemyScene {
public:
    // Enemies stand far from the hero so that nobody chases anybody.
    template <class R, class P>
    Enemy Far() { return MakeEnemy<R, P>({40, 0, 0}, 1.0f); }
};

// Expected damage per attack kind; the attack table picks one of these fields through a member
// pointer.
struct Kind {
    const char* name;
    Enemy (EnemyReactionTest::*make)();
    float punch, kick, blast;
};

TEST_F(EnemyReactionTest, EachAttackTakesItsKindsDamageAndPlaysReactionAndSound) {
    const Kind kinds[] = {
        {"civilian", &EnemyReactionTest::Far<game::CivilianReaction, game::PlayerDetectionCivilian>, 25, 25, 25},
        {"stoneman", &EnemyReactionTest::Far<game::StonemanReaction, game::PlayerDetectionStoneman>, 20, 20, 25},
        {"superhero", &EnemyReactionTest::Far<game::SuperHeroReaction, game::PlayerDetectionSuperhero>, 25, 25, 25},
    };
    struct Attack {
        const char* tag;
        float Kind::*damage;
        const char* trigger;
    };
    // Both hands read the punch field: a stoneman hit by Hand2 loses 20, which leaves health 80
    // and a bar of 0.8.
    const Attack attacks[] = {{Hand1, &Kind::punch, "PunchReaction"},
                              {Hand2, &Kind::punch, "PunchReaction"},
                              {FootHurtPoint, &Kind::kick, "KickReaction"},
                              {RangeBlast, &Kind::blast, "FireballReaction"}};
    for (const Kind& k : kinds)
        for (const Attack& a : attacks) {
            SCOPED_TRACE(std::string(k.name) + " hit by " + a.tag);
            // A new enemy for each pair, so that neither the lost health nor a lock carries over
            // from the attack before.
            Enemy e = (this->*k.make)();
            // Without this the hit sounds of earlier rounds would be counted too.
            engine.sounds.Drop();
            Hit(a.tag, *e.root);
            EXPECT_FLOAT_EQ(e.health->currentHealth, 100.0f - k.*a.damage);
            EXPECT_FLOAT_EQ(e.bar->fillAmount, (100.0f - k.*a.damage) / 100.0f);
            EXPECT_TRUE(e.anim->TriggerPending(a.trigger));
            EXPECT_EQ(Shots("hit"), 1);
            engine.Destroy(*e.root);
            Frame();
        }
}

TEST_F(EnemyReactionTest, OtherTagsDoNothing) {
    Enemy e = Far<game::CivilianReaction, game::PlayerDetectionCivilian>();
    Hit(game::tags::Player, *e.root);
    Hit("Hand3", *e.root);
    // This is the tag of the enemies' own hurt volumes, so one enemy's strike does not harm
    // another.
    Hit(game::tags::EnemyHand, *e.root);
    EXPECT_FLOAT_EQ(e.health->currentHealth, 100.0f);
    EXPECT_EQ(Shots("hit"), 0);
}

TEST_F(EnemyReactionTest, BothHandsShareOneLockThatRunsOutAfterASecond) {
    Enemy e = Far<game::CivilianReaction, game::PlayerDetectionCivilian>();
    Hit(Hand1, *e.root);
    Seconds(0.5);
    Hit(Hand2, *e.root);  // still locked
    EXPECT_FLOAT_EQ(e.health->currentHealth, 75.0f);
    EXPECT_EQ(Shots("hit"), 1);
    // Also shows that the refused hit did not start the lock again: counted from that one, only
    // about 0.6 s have passed and this hit would be refused too.
    Seconds(0.6);  // more than 1 s after the first hit
    Hit(Hand2, *e.root);
    EXPECT_FLOAT_EQ(e.health->currentHealth, 50.0f);
}

TEST_F(EnemyReactionTest, LocksArePerAttackKind) {
    Enemy e = Far<game::CivilianReaction, game::PlayerDetectionCivilian>();
    Hit(Hand1, *e.root);
    Hit(FootHurtPoint, *e.root);
    Seconds(0.2);
    // Three kinds of attack land within one second and all count: 100 - 3 * 25 = 25.
    Hit(RangeBlast, *e.root);
    EXPECT_FLOAT_EQ(e.health->currentHealth, 25.0f);
}

TEST_F(EnemyReactionTest, AVolumeStayingInsideHitsOnceOnEntry) {
    Enemy e = Far<game::CivilianReaction, game::PlayerDetectionCivilian>();
    Object& hand = Strike(Hand1, *e.root);
    // Three times the lock's length; if staying inside did damage, the health would have dropped
    // further by now.
    Seconds(3);
    EXPECT_FLOAT_EQ(e.health->currentHealth, 75.0f);
    hand.transform.Translate({5, 0, 0});  // leaves
    Frame();
    hand.transform.Translate({-5, 0, 0});  // enters again, the lock has long run out
    Frame();
    EXPECT_FLOAT_EQ(e.health->currentHealth, 50.0f);
}

TEST_F(EnemyReactionTest, ALockDoesNotRunOutWhileTimeIsStopped) {
    Enemy e = Far<game::CivilianReaction, game::PlayerDetectionCivilian>();
    Hit(Hand1, *e.root);
    engine.SetTimeScale(0.0f);
    Seconds(5);
    // Time has to run again before the hit, because a contact is only noticed in a fixed step.
    engine.SetTimeScale(1.0f);
    Hit(Hand2, *e.root);  // the release has had no game time yet
    EXPECT_FLOAT_EQ(e.health->currentHealth, 75.0f);
}

TEST_F(EnemyReactionTest, StonemanFallsToTheFifthPunch) {
    Enemy e = Far<game::StonemanReaction, game::PlayerDetectionStoneman>();
    int before = game::LevelMasterHandler::targetEnemies = 5;
    for (int i = 0; i < 4; ++i) {
        Hit(i % 2 ? Hand2 : Hand1, *e.root);
        // Outlasts the lock, which the two hands share, so each of the punches counts.
        Seconds(1.1);
    }
    EXPECT_FLOAT_EQ(e.health->currentHealth, 20.0f);
    EXPECT_FALSE(e.health->GetDeath());
    // 20 - 20 is exactly zero, which is enough to die, and the frames inside Hit already include
    // the death check.
    Hit(Hand1, *e.root);
    EXPECT_TRUE(e.health->GetDeath());
    EXPECT_EQ(game::LevelMasterHandler::targetEnemies, before - 1);
}

}  // namespace
}  // namespace enemy_test
