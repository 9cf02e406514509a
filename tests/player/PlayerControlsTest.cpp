#include "PlayerScene.hpp"

namespace player_test {
namespace {

class PlayerControlsTest : public PlayerScene {
protected:
    // Holds the stick at (x, y) from the next frame on.
    void Stick(float x, float y) { engine.input.joystick = {x, y}; }
    // A jump taken off the ground, run until the hero has landed again.
    void JumpAndLand() {
        Press("Space");
        Frame();
        while (controller->Jumping()) Frame();
    }
};

TEST_F(PlayerControlsTest, AssignPlayerSwitchesOffTheHitVolumesAndParticles) {
    for (Object* o : {hand1, hand2, foot, particles}) EXPECT_FALSE(o->ActiveSelf()) << o->name;
    EXPECT_TRUE(hero->ActiveSelf());
}

TEST_F(PlayerControlsTest, PunchArmsOneHandForHalfASecondAndIgnoresRepeats) {
    controls->Punch();
    bool first = hand1->ActiveSelf();
    EXPECT_NE(first, hand2->ActiveSelf());  // exactly one hand
    EXPECT_TRUE(anim->TriggerPending(first ? "Punching1" : "Punching2"));
    EXPECT_FALSE(anim->TriggerPending(first ? "Punching2" : "Punching1"));
    EXPECT_EQ(Shots("punch"), 1);

    anim->ResetTrigger("Punching1");
    anim->ResetTrigger("Punching2");
    Seconds(0.3);
    controls->Punch();  // still locked: no sound, no trigger, no other hand
    EXPECT_EQ(Shots("punch"), 1);
    EXPECT_FALSE(anim->TriggerPending("Punching1") || anim->TriggerPending("Punching2"));
    EXPECT_EQ(hand1->ActiveSelf() + hand2->ActiveSelf(), 1);

    Seconds(0.15);  // 0.45 s in
    EXPECT_EQ(hand1->ActiveSelf() + hand2->ActiveSelf(), 1);
    Seconds(0.1);  // past 0.5 s
    EXPECT_FALSE(hand1->ActiveSelf() || hand2->ActiveSelf());
    controls->Punch();
    EXPECT_EQ(Shots("punch"), 2);
}

TEST_F(PlayerControlsTest, PunchesUseBothHandsEachWithItsOwnTrigger) {
    int first = 0, second = 0;
    for (int i = 0; i < 40; ++i) {
        controls->Punch();
        if (hand1->ActiveSelf()) {
            ++first;
            EXPECT_TRUE(anim->ConsumeTrigger("Punching1"));
        } else {
            ++second;
            EXPECT_TRUE(hand2->ActiveSelf());
            EXPECT_TRUE(anim->ConsumeTrigger("Punching2"));
        }
        Seconds(0.55);
    }
    EXPECT_GT(first, 5);
    EXPECT_GT(second, 5);
}

TEST_F(PlayerControlsTest, KickArmsTheFootForOneAndAHalfSecondsAlongsideAPunch) {
    controls->Punch();
    controls->Kick();  // a separate lock: accepted during the punch
    EXPECT_TRUE(foot->ActiveSelf());
    EXPECT_TRUE(hand1->ActiveSelf() || hand2->ActiveSelf());
    EXPECT_TRUE(anim->ConsumeTrigger("Kicking"));
    EXPECT_EQ(Shots("punch"), 1);
    EXPECT_EQ(Shots("kick"), 1) << "each move its own sound";

    Seconds(1.0);
    controls->Kick();  // locked
    EXPECT_FALSE(anim->TriggerPending("Kicking"));
    EXPECT_EQ(Shots("kick"), 1);
    Seconds(0.45);
    EXPECT_TRUE(foot->ActiveSelf());
    Seconds(0.1);
    EXPECT_FALSE(foot->ActiveSelf());
}

TEST_F(PlayerControlsTest, PausedTimeHoldsAPunchOpen) {
    controls->Punch();
    engine.SetTimeScale(0.0f);
    Frame(120);
    EXPECT_EQ(hand1->ActiveSelf() + hand2->ActiveSelf(), 1);
    engine.SetTimeScale(1.0f);
    Seconds(0.55);
    EXPECT_FALSE(hand1->ActiveSelf() || hand2->ActiveSelf());
}

TEST_F(PlayerControlsTest, FireballChargesReleasesAndCoolsDown) {
    controls->FireBall();
    EXPECT_EQ(CountLogs("ButtonClick"), 1);
    EXPECT_FALSE(fireButton->interactable);
    EXPECT_TRUE(energy->ActiveSelf());
    EXPECT_TRUE(anim->TriggerPending("Fireball"));
    EXPECT_FALSE(fireButton->Press());  // the button is locked

    Seconds(0.85);
    EXPECT_EQ(Count("Bolt"), 0);
    EXPECT_TRUE(energy->ActiveSelf());
    Seconds(0.1);
    ASSERT_EQ(Count("Bolt"), 1);
    Object* bolt = Find("Bolt");
    glm::vec3 at = bolt->transform.Position(), want = fireballPoint->transform.Position();
    EXPECT_NEAR(glm::length(at - want), 0.0f, 1e-4f);
    EXPECT_NEAR(bolt->transform.EulerAngles().y, 0.0f, 1e-3f);  // spawned with no rotation
    EXPECT_FALSE(energy->ActiveSelf());
    EXPECT_EQ(Shots("fireball-charge"), 1);
    EXPECT_EQ(Shots("fireball-release"), 1);

    Seconds(1.9);  // 2.85 s
    EXPECT_FALSE(fireButton->interactable);
    Seconds(0.1);  // 2.95 s
    EXPECT_TRUE(fireButton->interactable);
}

TEST_F(PlayerControlsTest, KeyFObeysTheFireballCoolDown) {
    Press("F");
    Frame();
    EXPECT_EQ(CountLogs("ButtonClick"), 1);
    anim->ResetTrigger("Fireball");

    Seconds(1.0);
    Press("F");  // the button is locked: F does nothing
    Frame();
    EXPECT_EQ(CountLogs("ButtonClick"), 1);
    EXPECT_FALSE(anim->TriggerPending("Fireball"));

    Seconds(2.0);  // cooled down
    EXPECT_TRUE(fireButton->interactable);
    Press("F");
    Frame();
    EXPECT_EQ(CountLogs("ButtonClick"), 2);
    Seconds(1.0);
    EXPECT_EQ(Count("Bolt"), 2);
}

TEST_F(PlayerControlsTest, FireBallCalledDuringItsCoolDownStartsASecondCharge) {
    controls->FireBall();
    Seconds(0.5);
    controls->FireBall();  // the operation itself has no lock
    Seconds(0.45);         // the first releases
    EXPECT_EQ(Count("Bolt"), 1);
    EXPECT_FALSE(energy->ActiveSelf());  // the first release puts the charging effect out
    Seconds(0.5);
    EXPECT_EQ(Count("Bolt"), 2);
    Seconds(1.6);  // 3.05 s: the first sequence unlocks the button while the second still runs
    EXPECT_TRUE(fireButton->interactable);
}

TEST_F(PlayerControlsTest, StormLivesFiveSecondsAndLocksItsButtonForTenPointTwo) {
    controls->TornadoFunction();
    EXPECT_FALSE(tornadoButton->interactable);
    EXPECT_FALSE(tornadoButton->Press());
    Seconds(0.15);
    EXPECT_EQ(Count("Whirl"), 0);
    Seconds(0.1);
    ASSERT_EQ(Count("Whirl"), 1);
    EXPECT_EQ(Shots("storm"), 1);
    glm::vec3 at = Find("Whirl")->transform.Position();
    EXPECT_NEAR(glm::length(at - tornadoPoint->transform.Position()), 0.0f, 1e-4f);

    Seconds(4.9);  // 5.15 s
    EXPECT_EQ(Count("Whirl"), 1);
    Seconds(0.1);  // 5.25 s
    EXPECT_EQ(Count("Whirl"), 0);
    Seconds(4.9);  // 10.15 s
    EXPECT_FALSE(tornadoButton->interactable);
    Seconds(0.1);
    EXPECT_TRUE(tornadoButton->interactable);
}

TEST_F(PlayerControlsTest, HighSpeedMovementNeedsMoreThanHalfADeflection) {
    controls->BlurMode();
    EXPECT_FLOAT_EQ(controller->extraSpeed, 15.0f);
    struct Case {
        glm::vec2 stick;
        bool moving;
    } cases[] = {{{0.5f, 0}, false}, {{-0.5f, 0.5f}, false}, {{0.51f, 0}, true}, {{-0.51f, 0}, true},
                 {{0, 0.51f}, true}, {{0, -0.51f}, true},    {{0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
        anim->SetFloat("Speed", 0.0f);
        Stick(c.stick.x, c.stick.y);
        Frame();
        EXPECT_EQ(cam->motionBlur, c.moving);
        EXPECT_EQ(particles->ActiveSelf(), c.moving);
        if (c.moving) {
            EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.0f);
        }
        EXPECT_FLOAT_EQ(controller->extraSpeed, 15.0f);  // released or not, until BlurStop
    }
    controls->BlurStop();
    EXPECT_FLOAT_EQ(controller->extraSpeed, 2.0f);
    Stick(1, 0);
    Frame();
    EXPECT_FALSE(cam->motionBlur);  // off: the stick no longer shows the blur
    EXPECT_FALSE(particles->ActiveSelf());
}

TEST_F(PlayerControlsTest, RunningOnTheKeysCountsAsHighSpeedMovement) {
    controls->BlurMode();
    engine.input.SetHeld("W", true);
    Seconds(1.0);
    EXPECT_TRUE(cam->motionBlur);
    EXPECT_NEAR(blurBar->fillAmount, 1.0f - 1.0f / 6.0f, 0.01f);
    engine.input.SetHeld("W", false);
    Frame();
    EXPECT_FALSE(cam->motionBlur);
}

TEST_F(PlayerControlsTest, BlurStopPutsOutTheBlurAtOnce) {
    controls->BlurMode();
    Stick(1, 0);
    Frame();
    ASSERT_TRUE(cam->motionBlur);
    controls->BlurStop();
    EXPECT_FALSE(cam->motionBlur);
    EXPECT_FALSE(particles->ActiveSelf());
}

TEST_F(PlayerControlsTest, SlowMotionOnlyAfterHighSpeedMovement) {
    JumpAndLand();  // no high-speed movement yet
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 1.0f);

    controls->BlurMode();  // high-speed mode without moving does not count either
    Frame(5);
    JumpAndLand();
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 1.0f);

    Stick(1, 0);
    Frame();
    Stick(0, 0);
    controls->BlurStop();  // the movement counts for the rest of the level
    Frame();
    Press("Space");
    Frame();
    ASSERT_TRUE(controller->Jumping());
    Frame();  // the frame step sees the published flag
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 0.5f);
    EXPECT_TRUE(game::PlayerControls::slowMotion);

    double start = engine.clock.Time();
    while (engine.clock.Scale() == 0.5f) Frame();
    EXPECT_NEAR(engine.clock.Time() - start, 2.0, 0.02);  // two seconds of game time
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 1.0f);
}

TEST_F(PlayerControlsTest, SlowMotionDoesNotStartWhileTheGameIsStopped) {
    controls->BlurMode();
    Stick(1, 0);
    Frame();  // high-speed movement: a jump now would slow the game
    Stick(0, 0);
    engine.SetTimeScale(0);  // a panel is up
    game::PlayerControls::slowMotion = true;  // the jump flag the controller wrote last
    Frame(3);
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 0.0f);
}

TEST_F(PlayerControlsTest, SlowMotionEndRestoresFullSpeedWhateverSetTheScaleMeanwhile) {
    controls->BlurMode();
    Stick(1, 0);
    Frame();
    Stick(0, 0);
    Press("Space");
    Frame(2);
    ASSERT_FLOAT_EQ(engine.clock.Scale(), 0.5f);
    Seconds(1.0);
    engine.SetTimeScale(0.5f);  // a death's half speed, say
    Seconds(1.05);
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 1.0f);
    EXPECT_FALSE(game::PlayerControls::slowMotion);
}

TEST_F(PlayerControlsTest, EnergyBarDrainsInSixSecondsOfHighSpeedMovementAndEndsTheMode) {
    EXPECT_FLOAT_EQ(blurBar->fillAmount, 1.0f);
    controls->BlurMode();
    Stick(1, 0);
    Seconds(3.0);
    EXPECT_NEAR(blurBar->fillAmount, 0.5f, 0.01f);
    Stick(0, 0);  // standing in high-speed mode neither drains nor refills
    Seconds(1.0);
    EXPECT_NEAR(blurBar->fillAmount, 0.5f, 0.01f);
    Stick(1, 0);
    Seconds(2.9);
    EXPECT_TRUE(cam->motionBlur);
    EXPECT_FLOAT_EQ(controller->extraSpeed, 15.0f);
    Seconds(0.15);  // empty: the mode ends as with BlurStop
    EXPECT_NEAR(blurBar->fillAmount, 0.0f, 0.01f);  // and it starts to refill
    EXPECT_FALSE(cam->motionBlur);
    EXPECT_FALSE(particles->ActiveSelf());
    EXPECT_FLOAT_EQ(controller->extraSpeed, 2.0f);
    Frame();
    EXPECT_FALSE(cam->motionBlur);  // still pushing the stick: the mode stays off
}

// High-speed mode runs at 19 m/s times the stick's length, so a stick held just under half a deflection on
// both axes still covers ground fast: the bar pays for it though the blur stays off.
TEST_F(PlayerControlsTest, AHalfPushedStickInHighSpeedStillSpendsTheBar) {
    controls->BlurMode();
    Stick(-0.49f, -0.49f);
    Seconds(2.0);
    EXPECT_FALSE(cam->motionBlur);
    const float covered = glm::length(glm::vec2(hero->transform.Position().x, hero->transform.Position().z));
    EXPECT_GT(covered, 20.0f);
    EXPECT_NEAR(blurBar->fillAmount, 1.0f - covered / (6.0f * 19.0f), 0.01f);
}

// Being put somewhere (the level's start, a car's get-out point) is not running there.
TEST_F(PlayerControlsTest, APlacementCostsNoEnergy) {
    controls->BlurMode();
    Stick(1, 0);
    Frame();
    const float before = blurBar->fillAmount;
    Stick(0, 0);
    hero->transform.SetPosition(hero->transform.Position() + glm::vec3(54, 0, 0));
    Frame();
    Frame();
    EXPECT_NEAR(blurBar->fillAmount, before, 1e-4f);
}

// The bar pays for ground covered, not for the stick: a hero pushing into walls keeps its energy.
TEST_F(PlayerControlsTest, AHeroPinnedAgainstWallsKeepsItsEnergy) {
    const glm::vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& side : sides) {  // a pen just wider than the hero's body
        Object& wall = Make("Wall", side * 0.75f);
        auto& v = wall.Add<Volume>();
        v.shape = Volume::Shape::Box;
        v.isTrigger = false;
        v.center = {0, 1, 0};
        v.size = glm::abs(side) * 0.3f + (glm::vec3(1) - glm::abs(side)) * 3.0f;
    }
    controls->BlurMode();
    Stick(1, 0.3f);
    Seconds(3.0);
    EXPECT_TRUE(cam->motionBlur);  // still high-speed movement as far as the stick goes
    EXPECT_LT(glm::length(hero->transform.Position()), 0.3f);  // in a corner of the pen
    EXPECT_GT(blurBar->fillAmount, 0.98f);
}

TEST_F(PlayerControlsTest, EnergyRefillsInTenSecondsAndHighSpeedIsRefusedBelowATenth) {
    controls->BlurMode();
    Stick(1, 0);
    while (cam->motionBlur || blurBar->fillAmount == 1.0f) Frame();  // runs until the bar is empty
    Stick(0, 0);
    EXPECT_FALSE(blurButton->interactable);

    Press("G");  // refused
    Frame();
    EXPECT_FLOAT_EQ(controller->extraSpeed, 2.0f);
    Stick(1, 0);
    Frame();
    EXPECT_FALSE(cam->motionBlur);

    Seconds(0.8);  // under a tenth: still refused
    EXPECT_LT(blurBar->fillAmount, 0.1f);
    EXPECT_FALSE(blurButton->interactable);
    controls->BlurMode();
    EXPECT_FLOAT_EQ(controller->extraSpeed, 2.0f);
    Seconds(0.25);  // past a tenth
    EXPECT_TRUE(blurButton->interactable);

    Seconds(3.95);  // five seconds of refilling in all: half a bar
    EXPECT_NEAR(blurBar->fillAmount, 0.5f, 0.01f);
    Seconds(5.5);
    EXPECT_FLOAT_EQ(blurBar->fillAmount, 1.0f);  // full, never more

    Press("G");
    Frame();
    EXPECT_FLOAT_EQ(controller->extraSpeed, 15.0f);
    Frame();  // the stick is still pushed
    EXPECT_TRUE(cam->motionBlur);
}

}  // namespace
}  // namespace player_test
