/*
 * Drives the run loop by hand with a fixed frame time and checks how a run ends: at a frame or
 * time limit, at the end of a script, on a script that cannot be used, on a quit or on a failure.
 * Each run gets a fresh engine and goes through start, steps and finish, in that order. The
 * results compared are the number of frames run and the exit status.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/common/RunLoop.hpp"
#include "platform/core/Engine.hpp"

using frontend::RunLoop;
using frontend::RunOptions;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Steps a loop as the headless frontend does; gives the frames run and the exit status.
std::pair<long long, int> RunAll(platform::Engine& e, const RunOptions& o) {
    // A failed start skips the stepping, but Finish is still called, since it gives the status of
    // that run too.
    RunLoop loop(e, o);
    if (loop.Start())
        while (!loop.Over() && loop.Step(kFrame)) {
        }
    // Braces evaluate left to right, so the frames are read before Finish runs.
    return {loop.Frames(), loop.Finish()};
}

std::string ScriptFile(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("streak-runloop-" + name + ".txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace

TEST(RunLoop, StopsAtTheFrameOrTimeLimitOrTheScriptsEnd) {
    // Whichever limit comes first ends the run: 0.25 seconds at 60 frames a second is 15 frames,
    // and a limit of 2 cuts a 10-frame script short.
    struct Case {
        const char* name;
        std::optional<long long> frames;
        std::optional<double> seconds;
        const char* script;
        long long ran;
        int status;
    } cases[] = {
        {"frames", 5, {}, nullptr, 5, 0},
        {"seconds", {}, 0.25, nullptr, 15, 0},
        {"script-end", 100, {}, "frames 3\n", 3, 0},
        {"limit-before-script", 2, {}, "frames 10\n", 2, 0},
        {"bad-script", 100, {}, "dance\n", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine e;
        RunOptions o;
        o.frames = c.frames;
        o.seconds = c.seconds;
        if (c.script) o.script = ScriptFile(c.name, c.script);
        auto [ran, status] = RunAll(e, o);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(status, c.status);
    }
}

TEST(RunLoop, AMissingScriptEndsTheRunBeforeAnyFrame) {
    platform::Engine e;
    RunOptions o;
    o.script = "/nonexistent/streak-script.txt";
    auto [ran, status] = RunAll(e, o);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(status, 2);
}

TEST(RunLoop, AQuitEndsTheRunWithStatusZeroAndAFailureWithItsStatus) {
    {
        platform::Engine e;
        RunOptions o;
        o.frames = 10;
        RunLoop loop(e, o);
        ASSERT_TRUE(loop.Start());
        ASSERT_TRUE(loop.Step(kFrame));
        e.Quit();
        EXPECT_TRUE(loop.Over());
        EXPECT_EQ(loop.Finish(), 0);
    }
    {
        platform::Engine e;
        // With no limit and no script set, only the failure can end this run.
        RunOptions o;
        RunLoop loop(e, o);
        ASSERT_TRUE(loop.Start());
        e.Fail("the scene is broken");
        EXPECT_TRUE(loop.Over());
        EXPECT_EQ(loop.Finish(), e.FailStatus());
        EXPECT_NE(e.FailStatus(), 0);
    }
}
