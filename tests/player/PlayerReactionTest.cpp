#include "PlayerScene.hpp"
#include "flow/MiscHandler.hpp"
#include "platform/core/Services.hpp"

namespace player_test {
namespace {

using game::PlayerReaction;

class PlayerReactionTest : public PlayerScene {
protected:
    Object* gameOverPanel = nullptr;
    game::MiscHandler* misc = nullptr;
    Object* fist = nullptr;
    Object* boot = nullptr;

    void SetUp() override {
        PlayerScene::SetUp();
        Object& controller = Make("Level Controller");
        controller.tag = game::tags::GameController;
        misc = &controller.Add<game::MiscHandler>();
        misc->SetEnabled(false);  // only its game over is wanted here, not its health offer or countdown
        gameOverPanel = &Make("Game Over");
        gameOverPanel->SetActive(false);
        misc->gameOver = gameOverPanel;
        fist = &HurtVolume("Fist", game::tags::EnemyHand);
        boot = &HurtVolume("Boot", game::tags::EnemyFoot);
    }
    Object& HurtVolume(const std::string& name, const char* tag) {
        Object& o = Make(name, {0, 1, 0.3f});
        o.tag = tag;
        o.Add<Volume>().radius = 0.3f;
        o.SetActive(false);
        return o;
    }
    // The hurt volume swings in (its entry is seen at the next fixed step) and is withdrawn again.
    void Hit(Object& hurt) {
        hurt.SetActive(true);
        Frame();
        hurt.SetActive(false);
    }
    float Health() const { return PlayerReaction::playerHealth; }
};

TEST_F(PlayerReactionTest, EachHurtVolumeCostsFiveWithItsReactionSoundAndLogLine) {
    struct Case {
        Object* hurt;
        const char* trigger;
        const char* line;
    } cases[] = {{fist, "PunchReaction", "Hit by Enemy Hand"}, {boot, "KickReaction", "Hit by Enemy Foot"}};
    float health = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Hit(*c.hurt);
        health -= 5.0f;
        EXPECT_FLOAT_EQ(Health(), health);
        EXPECT_TRUE(anim->TriggerPending(c.trigger));
        EXPECT_EQ(CountLogs(c.line), 1);
        Seconds(0.25);
        EXPECT_TRUE(anim->TriggerPending(c.trigger));
        Seconds(0.1);  // set back to false 0.3 s after the hit
        EXPECT_FALSE(anim->TriggerPending(c.trigger));
    }
    EXPECT_EQ(Shots("hit"), 2);
}

TEST_F(PlayerReactionTest, OtherTagsAndStayingInsideCostNothing) {
    Object& stray = HurtVolume("Stray", game::tags::Enemy);
    Hit(stray);
    fist->SetActive(true);
    Frame(30);  // staying inside is one hit
    EXPECT_FLOAT_EQ(Health(), 95.0f);
}

TEST_F(PlayerReactionTest, EachHitResetsItsOwnReactionLater) {
    Hit(*fist);
    Seconds(0.2);
    Hit(*fist);  // no invulnerability: a second hit 0.2 s later counts and fires the reaction again
    EXPECT_FLOAT_EQ(Health(), 90.0f);
    Seconds(0.12);  // the first reset clears the trigger...
    EXPECT_FALSE(anim->TriggerPending("PunchReaction"));
    anim->SetTrigger("PunchReaction");
    Seconds(0.2);  // ...and the second one 0.3 s after its own hit
    EXPECT_FALSE(anim->TriggerPending("PunchReaction"));
}

TEST_F(PlayerReactionTest, TheTwentiethHitKillsAndGameOverFollowsThreeSecondsOfGameTimeLater) {
    for (int i = 0; i < 19; ++i) {
        Hit(i % 2 ? *boot : *fist);
        Seconds(0.05);
    }
    EXPECT_FLOAT_EQ(Health(), 5.0f);
    EXPECT_FALSE(anim->GetBool("Dead"));
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 1.0f);

    Hit(*fist);  // health 0: the death starts in the next frame's check
    Frame();
    EXPECT_FLOAT_EQ(Health(), 0.0f);
    EXPECT_TRUE(anim->GetBool("Dead"));
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 0.5f);
    EXPECT_FALSE(hero->Get<Volume>()->Enabled());  // the capsule body leaves the contacts
    EXPECT_FALSE(hero->Get<platform::RigidBody>()->useGravity);

    Seconds(2.9);
    EXPECT_FALSE(gameOverPanel->ActiveSelf());
    Seconds(0.15);
    EXPECT_TRUE(gameOverPanel->ActiveSelf());
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 0.0f);
}

TEST_F(PlayerReactionTest, DeathRunsOnceWhateverHitsFollow) {
    PlayerReaction::playerHealth = 5.0f;
    fist->SetActive(true);
    boot->SetActive(true);
    Frame();  // both in the same step: from 5 to -5, one death
    EXPECT_FLOAT_EQ(Health(), -5.0f);
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 0.5f);

    Seconds(3.1);
    EXPECT_TRUE(gameOverPanel->ActiveSelf());
    int interstitials = 0;
    engine.events.SetSink([&](const std::string& type, nlohmann::json f) { interstitials += type == "ad"; });
    engine.SetTimeScale(1.0f);
    Seconds(4.0);  // no second death sequence, no second game over
    EXPECT_EQ(interstitials, 0);
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 1.0f);
}

TEST_F(PlayerReactionTest, PausedGameHoldsTheDeathWait) {
    PlayerReaction::playerHealth = 0.0f;  // exactly 0 is dead too
    Frame();
    ASSERT_FLOAT_EQ(engine.clock.Scale(), 0.5f);
    Seconds(1.0);
    engine.SetTimeScale(0.0f);
    Frame(600);
    EXPECT_FALSE(gameOverPanel->ActiveSelf());
    engine.SetTimeScale(1.0f);  // e.g. a slow motion ending: the rest runs at full speed
    Seconds(1.95);
    EXPECT_FALSE(gameOverPanel->ActiveSelf());
    Seconds(0.1);
    EXPECT_TRUE(gameOverPanel->ActiveSelf());
}

}  // namespace
}  // namespace player_test
