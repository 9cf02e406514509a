// The cutscenes of the menu scene as shipped, started the way a player starts a level.
#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/PathFollower.hpp"

namespace cutscene_test {
namespace {

using flow_test::MenuWorld;
using platform::Object;

const std::string kLoading = "/Loading Canvas/Loading Screen";

class CutsceneTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Prefs().SetInt(game::keys::LevelsUnlocked, 10);
        OpenMenu();
    }
    // Level selection -> the level's button; returns the game time at which the cutscene started (or the
    // loading screen came up).
    // `pages`: "Next Car" presses in the shop before "Next".
    double StartLevel(int n, int pages = 0) {
        Press("Play");
        for (int i = 0; i < pages; ++i) Press("Next Car");
        Press("Next");
        Press("Level " + std::to_string(n));
        for (int i = 0; i < 5; ++i) {
            Frame();
            if (On(kLoading)) break;
            bool started = false;
            for (Object* cs : Find("/Cutscenes")->Children())
                if (cs->ActiveSelf() && cs->Components()[0]->Started()) started = true;
            if (started) break;
        }
        return engine.clock.Time();  // starts run at the beginning of a frame, at this frame's time
    }
    // Runs until the loading screen is up; returns its game time (or -1).
    double LoadingShownAt(double limit = 30.0) {
        if (!RunUntil([&] { return On(kLoading); }, limit)) return -1;
        return engine.clock.Time();
    }
};

TEST_F(CutsceneTest, EachLevelStartsItsOwnCutsceneOrGoesStraightToLoading) {
    struct Case {
        int level;
        const char* cutscene;  // null: straight to the loading screen
    };
    const Case cases[] = {{1, "Cutscene 1"}, {2, nullptr}, {3, "Cutscene 3"}, {4, nullptr}, {5, "Cutscene 5"},
                          {6, nullptr},     {7, "Cutscene 7"}, {8, nullptr}, {9, "Cutscene 9"}, {10, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Load("Menu");
        Frame();
        StartLevel(c.level);
        for (Object* cs : Find("/Cutscenes")->Children())
            EXPECT_EQ(cs->ActiveSelf(), c.cutscene && cs->name == c.cutscene) << cs->name;
        EXPECT_EQ(On(kLoading), c.cutscene == nullptr);
        EXPECT_FALSE(On("/Canvas"));
    }
}

TEST_F(CutsceneTest, ALevelNumberWithoutAnEntryGoesStraightToLoading) {
    for (int n : {0, 11, -3}) {
        SCOPED_TRACE(n);
        Load("Menu");
        Frame();
        game::MenuHandler::levelIndex = n;
        Find("/Level Start")->SetActive(true);
        Frame();
        EXPECT_TRUE(On(kLoading));
        for (Object* cs : Find("/Cutscenes")->Children()) EXPECT_FALSE(cs->ActiveSelf()) << cs->name;
    }
}

TEST_F(CutsceneTest, TheFirstCutsceneRunsSlowMotionFromSevenToTenPointTwoAndHandsOverAtThirteenPointTwo) {
    const std::string me = "/Cutscenes/Cutscene 1";
    auto& blur = Get<platform::Camera>(me + "/Camera");
    auto& sound = Get<platform::AudioSource>(me);
    const double start = StartLevel(1);
    EXPECT_TRUE(On(me + "/Flash"));  // the hero's run begins with the cutscene

    double slowFrom = -1, slowUntil = -1, loadingAt = -1;
    bool blurOutsideSlow = false, blurMissingInSlow = false;
    while (loadingAt < 0 && engine.clock.Time() - start < 20.0) {
        Frame();
        double t = engine.clock.Time() - start;
        bool slow = engine.clock.Scale() == 0.5f;
        if (slow && slowFrom < 0) slowFrom = t;
        if (!slow && slowFrom >= 0 && slowUntil < 0) slowUntil = t;
        if (slow != blur.motionBlur) (slow ? blurMissingInSlow : blurOutsideSlow) = true;
        if (On(kLoading)) loadingAt = t;
    }
    const double frame = 1.0 / 60;
    EXPECT_NEAR(slowFrom, 7.0, 1.5 * frame);
    EXPECT_NEAR(slowUntil, 10.2, 1.5 * frame);
    EXPECT_NEAR(loadingAt, 13.2, 1.5 * frame);
    EXPECT_FALSE(blurOutsideSlow);
    EXPECT_FALSE(blurMissingInSlow);
    EXPECT_EQ(engine.clock.Scale(), 1.0f);
    EXPECT_FALSE(sound.Enabled());  // its music is off at the hand-over
}

TEST_F(CutsceneTest, TheCutscenesHeroWearsTheLookChosenInTheShop) {
    Prefs().SetInt(game::keys::CarsUnlocked, 4);
    struct Case {
        int level, look;
        const char* hero;
        const char* texture;
    } cases[] = {
        {1, 1, "/Cutscenes/Cutscene 1/Flash", "hero red"},
        {1, 2, "/Cutscenes/Cutscene 1/Flash", "hero blue"},
        {1, 4, "/Cutscenes/Cutscene 1/Flash", "hero gold"},
        {3, 3, "/Cutscenes/Cutscene 3/Hero", "hero green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", look " + std::to_string(c.look));
        game::MenuHandler::characterIndex = 0;  // the shop opens on the first look, then pages to the case's
        Load("Menu");
        Frame();
        StartLevel(c.level, c.look - 1);
        ASSERT_EQ(game::MenuHandler::characterIndex, c.look);
        ASSERT_TRUE(On(c.hero));
        EXPECT_EQ(Get<platform::Model>(c.hero).texture, c.texture) << "from the cutscene's first frame";
    }
}

TEST_F(CutsceneTest, TheHerosRunEndsWithTheRescueAndApplause) {
    const std::string me = "/Cutscenes/Cutscene 1";
    Object* flash = Find(me + "/Flash");
    auto& follower = *flash->Get<platform::PathFollower>();
    std::vector<platform::Animator*> people;
    for (Object* p : Find(me + "/People")->Children()) {
        auto* a = p->Get<platform::Animator>();
        a->autoConsume = false;  // keep the triggers so that they can be counted
        people.push_back(a);
    }
    ASSERT_FALSE(people.empty());
    const double start = StartLevel(1);
    ASSERT_TRUE(RunUntil([&] { return !On(me + "/Injured Woman"); }, 10.0));
    const double endedAt = engine.clock.Time() - start;
    EXPECT_LT(endedAt, 7.0);  // the run ends before the slow motion begins
    EXPECT_TRUE(follower.Finished());
    EXPECT_FALSE(follower.Enabled());
    EXPECT_TRUE(flash->Children()[1]->ActiveSelf());  // the hero now carries her
    for (auto* a : people) EXPECT_TRUE(a->ConsumeTrigger("Clap")) << a->GetObject().name;
    for (auto* a : people) EXPECT_FALSE(a->TriggerPending("Clap"));  // once each
    glm::vec3 stoppedAt = flash->transform.Position();
    Seconds(2.0);
    EXPECT_EQ(flash->transform.Position(), stoppedAt);
    for (auto* a : people) EXPECT_FALSE(a->TriggerPending("Clap"));
}

TEST_F(CutsceneTest, TheWaitingCutscenesHandOverAfterTheirDelays) {
    struct Case {
        int level;
        double delay;
    };
    for (Case c : {Case{3, 8.0}, Case{7, 5.0}, Case{9, 6.0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Load("Menu");
        Frame();
        const double start = StartLevel(c.level);
        auto& sound = Get<platform::AudioSource>("/Cutscenes/Cutscene " + std::to_string(c.level));
        EXPECT_TRUE(sound.Enabled());
        EXPECT_NEAR(LoadingShownAt() - start, c.delay, 1.5 / 60);
        EXPECT_FALSE(sound.Enabled());
    }
}

TEST_F(CutsceneTest, TheRunawayCarsCutsceneHandsOverTwoSecondsAfterItsPathEnds) {
    const std::string me = "/Cutscenes/Cutscene 5";
    auto& car = Get<platform::PathFollower>(me + "/Runaway Car");
    StartLevel(5);
    ASSERT_TRUE(RunUntil([&] { return car.Finished(); }, 20.0));
    const double endedAt = engine.clock.Time();
    EXPECT_FALSE(On(kLoading));
    EXPECT_NEAR(LoadingShownAt() - endedAt, 2.0, 1.5 / 60);
}

TEST_F(CutsceneTest, SkippingEndsEveryCutsceneAtOnceAsItsOwnEndWould) {
    struct Case {
        int level;
        double after;     // game seconds into the cutscene
        const char* how;  // the "Skip" button, the free screen, or Escape
    };
    // Level 1 is skipped in its slow-motion stretch, where time runs at half speed under a blur.
    for (Case c : {Case{1, 8.0, "Skip"}, Case{1, 8.0, "Escape"}, Case{1, 2.0, "Skip Area"}, Case{3, 1.0, "Skip"},
                   Case{5, 1.0, "Skip Area"}, Case{7, 1.0, "Escape"}, Case{9, 1.0, "Skip"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " by " + c.how);
        Load("Menu");
        Frame();
        const std::string me = "/Cutscenes/Cutscene " + std::to_string(c.level);
        const double start = StartLevel(c.level);
        ASSERT_TRUE(On("/Cutscene Canvas/Skip")) << "the skip button shows with the cutscene";
        ASSERT_TRUE(RunUntil([&] { return engine.clock.Time() - start >= c.after; }));
        if (c.after > 7.0) ASSERT_EQ(engine.clock.Scale(), 0.5f);
        if (std::string(c.how) == "Escape") {
            engine.input.Press("Escape");
            Frame();
        } else {
            Press(c.how);
        }
        EXPECT_TRUE(On(kLoading));
        EXPECT_EQ(engine.clock.Scale(), 1.0f);
        EXPECT_FALSE(Get<platform::AudioSource>(me).Enabled()) << "its sound is off";
        if (c.level == 1) EXPECT_FALSE(Get<platform::Camera>(me + "/Camera").motionBlur);
        EXPECT_FALSE(On("/Cutscene Canvas"));
        // Nothing of the cutscene's own timing comes later: no slow motion on the way to the play scene.
        EXPECT_FALSE(RunUntil([&] { return engine.clock.Scale() != 1.0f; }, 15.0));
    }
}

TEST_F(CutsceneTest, ALevelWithoutACutsceneShowsNoSkipButton) {
    StartLevel(2);
    EXPECT_TRUE(On(kLoading));
    EXPECT_FALSE(On("/Cutscene Canvas"));
}

}  // namespace
}  // namespace cutscene_test
