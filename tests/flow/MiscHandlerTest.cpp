/*
 * Runs a MiscHandler in a small hand-built scene and checks its countdown, game over, low-health
 * offer and rewarded video. A test calls MakeHud to create the panels and wire them to the
 * handler, then either calls a handler method directly or lets frames pass, and reads back panels,
 * texts, logs and the time scale. Game over and the offer both set the time scale to 0, so a test
 * that needs game time to go on sets it back to 1 itself. PlayerReaction::playerHealth is static
 * and outlives a scene, so the tests that depend on it set it themselves.
 */
#include "FlowScene.hpp"
#include "flow/MiscHandler.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/packages/Ads.hpp"
#include "player/PlayerReaction.hpp"

namespace flow_test {
namespace {

using game::MiscHandler;
using game::PlayerReaction;

class MiscHandlerTest : public FlowScene {
protected:
    // These pointers lead into the current scene. A test that adopts a new scene has to call
    // MakeHud again before it reads them.
    Object* gameOver = nullptr;
    Object* offer = nullptr;
    Object* objective = nullptr;
    platform::Image* bar = nullptr;
    platform::Text* timerText = nullptr;

    // Game over and the offer start switched off, so finding them active later proves that the
    // handler opened them. The objective panel starts switched on, because its test closes it.
    MiscHandler& MakeHud(float timer = 260.0f) {
        gameOver = &Make("Game Over", nullptr, false);
        offer = &Make("Low Health", nullptr, false);
        objective = &Make("Objective");
        bar = &Make("Health Bar").Add<platform::Image>();
        timerText = &MakeText("Countdown");
        // The countdown never produces this text, so it shows whether the handler has written
        // anything yet.
        timerText->text = "--";
        Object& controller = Make("GameController");
        controller.tag = game::tags::GameController;
        auto& m = controller.Add<MiscHandler>();
        m.gameOver = gameOver;
        m.lowHealthAd = offer;
        m.objectiveScreen = objective;
        m.healthBar = &bar->GetObject();
        m.TimerText = timerText;
        m.timer = timer;
        return m;
    }
};

TEST_F(MiscHandlerTest, CountdownShowsMinutesAndSeconds) {
    MiscHandler& m = MakeHud();
    struct Case {
        float timer;
        const char* shown;
    };
    // Seconds are cut, not rounded: 61.7 is one minute and 1.7 seconds and shows "01 : 01", and
    // 59.99 stays at 59 instead of becoming a full minute.
    for (Case c : {Case{260.0f, "04 : 20"}, Case{61.7f, "01 : 01"}, Case{0.4f, "00 : 00"}, Case{605.0f, "10 : 05"},
                   Case{59.99f, "00 : 59"}, Case{9.0f, "00 : 09"}}) {
        m.timer = c.timer;
        m.Timer();
        EXPECT_EQ(timerText->text, c.shown) << c.timer;
    }
}

TEST_F(MiscHandlerTest, CountdownRunsOnGameTimeAndEndsInTimesUp) {
    MakeHud(2.0f);
    EXPECT_EQ(timerText->text, "--");
    // One frame takes the timer just under 2, and with the fraction cut off it already reads 1.
    Frame();
    EXPECT_EQ(timerText->text, "00 : 01");
    engine.SetTimeScale(0.0f);
    Seconds(5);  // paused: the countdown stands
    EXPECT_EQ(timerText->text, "00 : 01");
    engine.SetTimeScale(1.0f);
    // With the first frame, about 1.92 of the 2 seconds are used up here; the next 0.2 cross zero.
    Seconds(1.9);
    EXPECT_EQ(CountLogs("Times Up"), 0);
    Seconds(0.2);
    EXPECT_EQ(CountLogs("Times Up"), 1);
    EXPECT_EQ(timerText->text, "00 : 00");
    EXPECT_TRUE(gameOver->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 0.0f);
    EXPECT_EQ(interstitials, 1);
    // With time running again at zero, a countdown that did not remember its end would log a
    // second time.
    engine.SetTimeScale(1.0f);
    Seconds(2);
    EXPECT_EQ(CountLogs("Times Up"), 1);
}

TEST_F(MiscHandlerTest, TheCountdownTurnsRedAndTicksEachOfItsLastTenSecondsOnly) {
    Object& cam = Make("Main Camera");
    cam.tag = game::tags::MainCamera;
    cam.Add<platform::AudioSource>();
    MiscHandler& m = MakeHud(12.5f);
    const glm::vec4 white = timerText->color;
    ASSERT_NE(white, m.lastSecondsColor);
    // 12.5 - 2.4 leaves 10.1, still shown as 10 and white. Another 0.2 leaves 9.9, the first value
    // shown as 9.
    Seconds(2.4);
    EXPECT_EQ(Shots("tick"), 0) << "12, 11 and 10 seconds left: no tick yet";
    EXPECT_EQ(timerText->text, "00 : 10");
    EXPECT_EQ(timerText->color, white);
    Seconds(0.2);
    EXPECT_EQ(Shots("tick"), 1) << "at 9.9";
    EXPECT_EQ(timerText->text, "00 : 09");
    EXPECT_EQ(timerText->color, m.lastSecondsColor);
    engine.SetTimeScale(0.0f);
    Seconds(3);
    EXPECT_EQ(Shots("tick"), 1) << "paused, nothing ticks";
    engine.SetTimeScale(1.0f);
    Seconds(11);
    EXPECT_EQ(Shots("tick"), 10) << "9 down to 0, once each";
}

TEST_F(MiscHandlerTest, GameOverTwiceAsksForOneAdvertisement) {
    MiscHandler& m = MakeHud();
    m.GameOver();
    engine.SetTimeScale(1.0f);
    m.GameOver();  // the hero's death after the countdown, say
    EXPECT_EQ(interstitials, 1);
    EXPECT_TRUE(gameOver->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 0.0f);
}

TEST_F(MiscHandlerTest, LowHealthOfferOpensStrictlyBetweenZeroAndTen) {
    struct Case {
        float health;
        bool offered;
    };
    for (Case c : {Case{5, true}, Case{9.9f, true}, Case{0.1f, true}, Case{10, false}, Case{0, false}, Case{-5, false},
                   Case{100, false}}) {
        SCOPED_TRACE(c.health);
        // The offer comes once per handler, so each case needs a new scene and a new HUD.
        engine.scenes.Adopt(std::make_unique<platform::Scene>("Game"));
        engine.SetTimeScale(1.0f);
        PlayerReaction::playerHealth = c.health;
        MakeHud();
        Frame();
        EXPECT_EQ(offer->ActiveSelf(), c.offered);
        EXPECT_EQ(engine.clock.Scale(), c.offered ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(bar->fillAmount, std::clamp(c.health / 100.0f, 0.0f, 1.0f));
    }
}

TEST_F(MiscHandlerTest, ACompletedVideoGivesThirtyHealthAndTheOfferComesOnce) {
    MakeHud();
    PlayerReaction::playerHealth = 5;
    Frame();
    ASSERT_TRUE(offer->ActiveSelf());
    // Outcomes are used up in the order queued: the first video is broken off, the second is
    // completed.
    platform::Ads::Of(engine).QueueRewardedOutcome(false);
    platform::Ads::Of(engine).QueueRewardedOutcome(true);
    MiscHandler& m = *engine.FindWithTag(game::tags::GameController)->Get<MiscHandler>();

    m.OnWatchAd();
    Frame(2);
    EXPECT_EQ(CountLogs("Closed rewarded from: StreakTestAds -> Completed False"), 1);
    EXPECT_TRUE(offer->ActiveSelf()) << "a video not watched to the end changes nothing";
    EXPECT_EQ(engine.clock.Scale(), 0.0f);
    EXPECT_FLOAT_EQ(PlayerReaction::playerHealth, 5.0f);

    m.OnWatchAd();
    Frame(2);
    EXPECT_EQ(CountLogs("Closed rewarded from: StreakTestAds -> Completed True"), 1);
    EXPECT_FALSE(offer->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerReaction::playerHealth, 35.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.35f);

    // Health is inside the offer's range again, but this handler has already made its offer.
    PlayerReaction::playerHealth = 5;  // six more hits
    Frame();
    EXPECT_FALSE(offer->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 1.0f);
}

TEST_F(MiscHandlerTest, ClosingTheOfferResumesWithoutHealth) {
    MiscHandler& m = MakeHud();
    PlayerReaction::playerHealth = 5;
    Frame();
    m.OnCross();
    EXPECT_FALSE(offer->ActiveSelf());
    EXPECT_EQ(engine.clock.Scale(), 1.0f);
    EXPECT_FLOAT_EQ(PlayerReaction::playerHealth, 5.0f);
}

TEST_F(MiscHandlerTest, AVideoEndingAfterTheSceneIsGoneIsDropped) {
    MiscHandler& m = MakeHud();
    PlayerReaction::playerHealth = 5;
    Frame();
    m.OnWatchAd();
    // Adopting the new scene takes the old one away, so m must not be used from here on. The
    // static health would still show a late reward, as 35.
    engine.scenes.Adopt(std::make_unique<platform::Scene>("Game"));  // "Restart" before the video ends
    Frame(2);
    EXPECT_FLOAT_EQ(PlayerReaction::playerHealth, 5.0f);
}

TEST_F(MiscHandlerTest, ObjectiveButtonClosesTheObjectivePanel) {
    MiscHandler& m = MakeHud();
    m.OnObjectiveNext();
    EXPECT_FALSE(objective->ActiveSelf());
}

}  // namespace
}  // namespace flow_test
