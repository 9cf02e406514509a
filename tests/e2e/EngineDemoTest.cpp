/*
 * Runs the game as a separate process on short command scripts and judges it from outside, by exit
 * status, printed output, logged events and the progress file left behind. The scripted tests go
 * through RunGame with the demonstration content and a temporary data directory, then pick events
 * by type with Of. A state command in a script makes the game report itself at that moment, so its
 * place among the waits decides what is checked. The help test instead calls the ordinary binary
 * through the shell.
 */
#include <gtest/gtest.h>

#include "support/GameRun.hpp"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {
// The content and the game built with the demonstration components it names (tests/e2e/demo/EngineDemo.cpp).
const std::string kDemo = std::string(STREAK_TEST_DIR) + "/e2e/demo";
}

TEST(EngineDemo, TimedSceneChangeButtonPreferenceAndSpawnedContact) {
    TempDir dir("demo");
    // The first wait must outlast the 1 s timed scene change, since the buttons pressed next are
    // expected in DemoPlay. The wait after Launch gives the probe time to reach the wall before
    // state is reported.
    auto run = RunGame(dir.path, "wait 1.1\npress Count\npress Count\npress Launch\nwait 1\nstate\n",
                       {"--content-dir", kDemo, "--seed", "1"}, "", STREAK_DEMO_BINARY);
    // An ASSERT here stops the test with the game's output, before later lines index into events
    // that a failed run would lack.
    ASSERT_EQ(run.status, 0) << run.output;
    auto scenes = run.Of("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "DemoStart");
    EXPECT_EQ(scenes[1]["name"], "DemoPlay");
    EXPECT_EQ(scenes[1]["position"], 1);
    EXPECT_NEAR(scenes[1]["time"].get<double>(), 1.0, 0.05);  // the 1 s timed call, then the switch
    auto prefs = run.Of("pref");
    ASSERT_EQ(prefs.size(), 2u);
    // There is one write for each press of Count, so index 1 is the second press and must hold the
    // running total, 2.
    EXPECT_EQ(prefs[1]["key"], "Presses");
    EXPECT_EQ(prefs[1]["value"], 2);
    EXPECT_TRUE(run.Logged("probe touched Wall"));  // 5 m/s for 0.5 s reaches the wall 3 m ahead
    auto state = run.Of("state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["prefs"]["Presses"], 2);
    EXPECT_EQ(state[0]["scene"], "DemoPlay");
    // Read after the process has ended, so this shows the count reached the disk and not only the
    // game's memory.
    EXPECT_EQ(testing_support::ReadProgress(dir.path)["Presses"], 2);
    for (auto& e : run.events) {
        EXPECT_TRUE(e.contains("frame") && e.contains("time") && e.contains("type")) << e.dump();
    }
}

TEST(EngineDemo, ScriptErrorsAndRefusedScenesEndWithStatusTwo) {
    struct Case { const char* name; std::string script; std::vector<std::string> extra; const char* message; };
    const Case cases[] = {
        {"missing button", "wait 1.1\npress Nothing Here\n", {"--content-dir", kDemo}, "script line 2: no active, interactable button named \"Nothing Here\""},
        {"unknown command", "dance\n", {"--content-dir", kDemo}, "script line 1: unknown command \"dance\""},
        {"bad number", "wait soon\n", {"--content-dir", kDemo}, "script line 1: wait needs a number of seconds"},
        {"number with a tail", "frames 1\nwait 5abc\n", {"--content-dir", kDemo}, "script line 2: wait needs a number of seconds"},
        {"two numbers", "wait 1 2\n", {"--content-dir", kDemo}, "script line 1: wait needs a number of seconds"},
        {"fractional count", "frames 1.5\n", {"--content-dir", kDemo}, "script line 1: frames needs a count"},
        {"unknown key", "frames 1\n\nkey NoSuchKey\n", {"--content-dir", kDemo}, "script line 3: no key named \"NoSuchKey\""},
        {"unknown held key", "hold Jump 1\n", {"--content-dir", kDemo}, "script line 1: no key named \"Jump\""},
        {"held key with a tail", "hold J 1s\n", {"--content-dir", kDemo}, "script line 1: hold needs a key and a number"},
        {"joystick with a tail", "joystick 0.5 1x\n", {"--content-dir", kDemo}, "script line 1: joystick needs X and Y"},
        {"script is a directory", "", {"--content-dir", kDemo, "--script", kDemo}, "is a directory"},
        {"frame too long", "frame 2\n", {"--content-dir", kDemo}, "script line 1: frame needs a length in seconds"},
        {"frame count", "frame 0.02 0\n", {"--content-dir", kDemo}, "script line 1: frame needs a count of at least 1"},
        {"rewarded how", "rewarded maybe\n", {"--content-dir", kDemo}, "script line 1: rewarded needs complete, close, unavailable or open"},
        {"unknown scene", "", {"--content-dir", kDemo, "--scene", "Nowhere"}, "Nowhere.json: cannot be read"},
    };
    for (auto& c : cases) {
        TempDir dir("demo-err");
        auto run = RunGame(dir.path, c.script, c.extra, "", STREAK_DEMO_BINARY);
        EXPECT_EQ(run.status, 2) << c.name;
        // The message may stand anywhere in the output, so a row needs only the telling part, such
        // as "is a directory" without the path.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        auto errors = run.Of("error");
        ASSERT_FALSE(errors.empty()) << c.name;
    }
}

TEST(EngineDemo, FrameLinesGiveFramesTheirLength) {
    // Two frames of a quarter second, then three of the default sixtieth: time and frame count say so.
    TempDir dir("demo-frame");
    // The second state adds to the first: 2 x 0.25 = 0.5 s after 2 frames, then 3 x 0.0166666675
    // brings it to about 0.55 s after 5 frames.
    auto run = RunGame(dir.path, "frame 0.25 2\nstate\nframe 0.0166666675 3\nstate\n", {"--content-dir", kDemo}, "",
                       STREAK_DEMO_BINARY);
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["frame"], 2);
    EXPECT_DOUBLE_EQ(states[0]["time"].get<double>(), 0.5);
    EXPECT_EQ(states[1]["frame"], 5);
    // The written sixtieth is rounded, so the sum is some 2.5e-9 off 0.55 and needs a tolerance,
    // whereas 0.25 is exact in binary.
    EXPECT_NEAR(states[1]["time"].get<double>(), 0.55, 1e-6);
}

TEST(EngineDemo, HelpDocumentsTheCommandLineAndScript) {
    TempDir dir("help");
    std::string out = (dir.path / "help.txt").string();
    // std::system returns a wait status, not the exit code, hence WEXITSTATUS on the next line.
    int raw = std::system((testing_support::Quote(STREAK_BINARY) + " --help > " + out).c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::stringstream ss;
    ss << std::ifstream(out).rdbuf();
    // These are matched letter for letter, spacing included, so rewording the help text means
    // changing this list as well.
    for (const char* word : {"--headless", "--script", "--events", "--data-dir", "--seed", "--frames", "--seconds",
                             "--scene", "--level", "press NAME", "rewarded complete|close", "hold K S", "joystick X Y",
                             "--record FILE", "--autoplay", "frame S [N]", "down K, up K", "rewarded open", "hero",
                             "enemies", "idle, chasing", "minimap", "screen"})
        EXPECT_NE(ss.str().find(word), std::string::npos) << word;
}
