/*
 * Runs an engine frame by frame with frame lengths the tests choose, and counts frames to check
 * delayed calls, routines, fixed steps, delayed destruction and time scale events. Small
 * components record what reaches them, and the tests compare those records with the frame count
 * worked out from delay and scale. Every test builds its own engine, so no clock or scale carries
 * over.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/time/Routine.hpp"

using platform::Engine;
using platform::Routine;
using platform::Wait;
using platform::WaitUntil;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Timer : platform::Component {
    int fired = 0;
    long long firedAtFrame = -1;
    std::vector<std::string> steps;
    bool go = false;
    void Ring() {
        ++fired;
        firedAtFrame = Engine::Current().clock.FrameCount();
    }
    // Adds one step after each wait, so the size of steps tells how far it got: 1 before the half
    // second, 2 while it waits for go, 3 during the last second, 4 when done.
    Routine Sequence() {
        steps.push_back("begin");
        co_await Wait(0.5f);
        steps.push_back("half");
        co_await WaitUntil([this] { return go; });
        steps.push_back("go");
        co_await Wait(1.0f);
        steps.push_back("end");
    }
};

// Frames until `done` holds, at most `limit`.
template <class F>
int FramesUntil(Engine& e, F done, int limit = 100000) {
    // The frame runs before the check, so a condition that already holds still costs one frame and
    // the result is never 0. Reaching the limit gives -1.
    for (int n = 1; n <= limit; ++n) {
        e.Frame(kFrame);
        if (done()) return n;
    }
    return -1;
}
}  // namespace

TEST(TimedCalls, DelayCountsScaledTime) {
    struct Case { float scale; float delay; int frames; };
    // Expected frames are delay / scale * 60: 2 s at half speed is 4 s of frames, hence 240, and 1
    // s at double speed is 30.
    for (Case c : {Case{1.0f, 2.0f, 120}, Case{0.5f, 2.0f, 240}, Case{2.0f, 1.0f, 30}}) {
        Engine e;
        e.SetTimeScale(c.scale);
        auto& t = e.scenes.Current().CreateObject("T").Add<Timer>();
        t.Invoke(&Timer::Ring, c.delay);
        int n = FramesUntil(e, [&] { return t.fired > 0; });
        // Summed float frames can fall just short of the delay, which moves the call by one frame.
        EXPECT_NEAR(n, c.frames, 1) << "scale " << c.scale;
        EXPECT_EQ(t.fired, 1);
    }
}

TEST(TimedCalls, NothingAdvancesAtScaleZeroButFramesRun) {
    Engine e;
    auto& t = e.scenes.Current().CreateObject("T").Add<Timer>();
    struct Counter : platform::Component {
        int frames = 0, late = 0, fixed = 0;
        void OnFrame() override { ++frames; }
        void OnLateFrame() override { ++late; }
        void OnFixedStep() override { ++fixed; }
    };
    auto& c = e.scenes.Current().CreateObject("C").Add<Counter>();
    t.Invoke(&Timer::Ring, 0.1f);
    t.StartRoutine(t.Sequence());
    e.SetTimeScale(0);
    // Ten seconds of frames, far beyond the 0.1 s call and the 0.5 s wait, so a leak of unscaled
    // time would show.
    for (int i = 0; i < 600; ++i) e.Frame(kFrame);
    EXPECT_EQ(t.fired, 0);
    EXPECT_EQ(t.steps, std::vector<std::string>{"begin"});
    EXPECT_EQ(c.fixed, 0);
    EXPECT_EQ(c.frames, 600);
    EXPECT_EQ(c.late, 600);
    e.SetTimeScale(1);
    // The 0.1 s call needs about 6 frames from here, so 10 leaves room. The count is ignored
    // because the next check decides.
    FramesUntil(e, [&] { return t.fired > 0; }, 10);
    EXPECT_EQ(t.fired, 1);
}

TEST(TimedCalls, FixedStepsAreHundredthsWithAtMostTenPerFrame) {
    Engine e;
    struct Counter : platform::Component {
        int fixed = 0;
        void OnFixedStep() override { ++fixed; }
    };
    auto& c = e.scenes.Current().CreateObject("C").Add<Counter>();
    e.Frame(0.0f);  // start
    // Sixty frames make one second, which holds 100 steps of 0.01 s.
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_NEAR(c.fixed, 100, 1);
    c.fixed = 0;
    e.Frame(1.0f);  // a long stall is not made up for
    EXPECT_EQ(c.fixed, 10);
}

TEST(Routines, RunToTheFirstWaitAtOnceThenFollowWaitsAndConditions) {
    Engine e;
    auto& t = e.scenes.Current().CreateObject("T").Add<Timer>();
    t.StartRoutine(t.Sequence());
    EXPECT_EQ(t.steps, std::vector<std::string>{"begin"});
    int n = FramesUntil(e, [&] { return t.steps.size() == 2; });
    EXPECT_NEAR(n, 30, 1);
    for (int i = 0; i < 120; ++i) e.Frame(kFrame);
    EXPECT_EQ(t.steps.size(), 2u);  // waits for its condition however long
    t.go = true;
    // One frame is enough for the waiting routine to see the condition and go on to its next wait.
    e.Frame(kFrame);
    EXPECT_EQ(t.steps.back(), "go");
    e.SetTimeScale(0.5f);
    n = FramesUntil(e, [&] { return t.steps.size() == 4; });
    EXPECT_NEAR(n, 120, 1);  // a 1 s wait at half speed lasts 2 s of frames
    EXPECT_EQ(t.RunningRoutines(), 0u);
}

// Two sequences of one component: stopping one leaves the other, and its timed calls, running.
TEST(Routines, OneIsStoppedAloneAndTheOthersGoOn) {
    struct Two : platform::Component {
        std::vector<std::string> heard;
        // The word is taken by value because a coroutine keeps its parameters in its own frame. A
        // reference would dangle after the first wait, once the caller's temporary string is gone.
        Routine Say(std::string word, float every) {
            for (;;) {
                co_await Wait(every);
                heard.push_back(word);
            }
        }
    };
    Engine e;
    auto& t = e.scenes.Current().CreateObject("T").Add<Two>();
    platform::RoutineHandle tick = t.StartRoutine(t.Say("tick", 0.5f));
    platform::RoutineHandle tock = t.StartRoutine(t.Say("tock", 0.5f));
    EXPECT_EQ(t.RunningRoutines(), 2u);
    // Each 0.5 s wait takes 30 frames, plus one for rounding; the second round near frame 60 is
    // still far off.
    for (int i = 0; i < 31; ++i) e.Frame(kFrame);
    EXPECT_EQ(t.heard, (std::vector<std::string>{"tick", "tock"}));
    t.StopRoutine(tick);
    EXPECT_FALSE(tick.Running());
    EXPECT_TRUE(tock.Running());
    // This makes 91 frames, about 1.52 s, so tock speaks again near 1.0 s and 1.5 s.
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_EQ(t.heard, (std::vector<std::string>{"tick", "tock", "tock", "tock"}));
    t.StopRoutine(tick);  // stopping it again does nothing
    EXPECT_EQ(t.RunningRoutines(), 1u);
}

TEST(Cancellation, PendingCallsAndRoutinesDieWithTheirComponentAndScene) {
    Engine e;
    auto& obj = e.scenes.Current().CreateObject("T");
    auto& t = obj.Add<Timer>();
    t.Invoke(&Timer::Ring, 0.5f);
    t.StartRoutine(t.Sequence());
    // The references obj and t must not be used after this, as the object behind them goes away.
    e.Destroy(obj);
    e.Frame(kFrame);
    for (int i = 0; i < 120; ++i) e.Frame(kFrame);  // would have fired; must not touch freed memory
    SUCCEED();

    auto& again = e.scenes.Current().CreateObject("T2").Add<Timer>();
    again.Invoke(&Timer::Ring, 0.5f);
    again.StartRoutine(again.Sequence());
    e.scenes.Adopt(std::make_unique<platform::Scene>("Next"));
    for (int i = 0; i < 120; ++i) e.Frame(kFrame);
    EXPECT_EQ(e.FindByName("T2"), nullptr);
}

TEST(Cancellation, SwitchingTheObjectOffDoesNotPauseCallsAndCancelDropsThem) {
    Engine e;
    auto& obj = e.scenes.Current().CreateObject("T");
    auto& t = obj.Add<Timer>();
    t.Invoke(&Timer::Ring, 0.2f);
    obj.SetActive(false);
    for (int i = 0; i < 30; ++i) e.Frame(kFrame);
    EXPECT_EQ(t.fired, 1);
    t.Invoke(&Timer::Ring, 0.2f);
    t.CancelInvokes();
    t.Invoke(&Timer::Ring, 0.3f);  // scheduled after the cancel: kept
    // One second covers both the cancelled 0.2 s call and the later 0.3 s one, so a call that
    // survived the cancel would make the count 3.
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_EQ(t.fired, 2);
}

TEST(DelayedDestroy, DestroysAfterScaledSeconds) {
    Engine e;
    auto& o = e.scenes.Current().CreateObject("Doomed");
    // The Ref turns false once the object is gone, which a plain reference could not tell.
    platform::Ref<platform::Object> r(o);
    e.Destroy(o, 3.0f);
    int n = FramesUntil(e, [&] { return !r; });
    EXPECT_NEAR(n, 180, 1);
}

// Every way the game changes the scale goes through the engine, so the event log hears each change once,
// with no set-up of its own, and a write of the same scale says nothing.
TEST(TimeScale, EachChangeIsOneTimescaleEvent) {
    Engine e;
    std::vector<double> heard;
    e.events.SetSink([&](const std::string& type, nlohmann::json f) {
        if (type == "timescale") heard.push_back(f["value"].get<double>());
    });
    // The second 0.5 repeats the current scale, and -2.0 counts as no change from 0.0, so five
    // writes give three events.
    for (float s : {0.5f, 0.5f, 0.0f, -2.0f, 1.0f}) e.SetTimeScale(s);
    EXPECT_EQ(heard, (std::vector<double>{0.5, 0.0, 1.0}));
    EXPECT_EQ(e.clock.Scale(), 1.0f);
}
