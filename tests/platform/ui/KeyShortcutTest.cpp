#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/KeyShortcut.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/GameRun.hpp"

namespace {
struct Clicks : platform::Component {
    int n = 0;
    void Click() { ++n; }
    static void Describe(platform::Describer<Clicks>& d) { d.Op("Click", &Clicks::Click); }
};
STREAK_COMPONENT(Clicks);
}  // namespace

TEST(KeyShortcut, PressesItsButtonOnlyWhileTheButtonCouldBePressed) {
    platform::Engine e;
    auto& target = e.scenes.Current().CreateObject("Target");
    auto& clicks = target.Add<Clicks>();
    auto& o = e.scenes.Current().CreateObject("Punch");
    auto& b = o.Add<platform::Button>();
    b.onClick.push_back({platform::Ref<platform::Object>(target), "Clicks", "Click", nullptr});
    o.Add<platform::KeyShortcut>().key = "J";
    e.input.Press("J");
    e.Frame(1.0f / 60);
    EXPECT_EQ(clicks.n, 1);
    e.Frame(1.0f / 60);  // held is not pressed again
    EXPECT_EQ(clicks.n, 1);
    e.input.Press("K");
    e.Frame(1.0f / 60);
    EXPECT_EQ(clicks.n, 1);
    b.interactable = false;  // a cooling-down button ignores its key
    e.input.Press("J");
    e.Frame(1.0f / 60);
    EXPECT_EQ(clicks.n, 1);
    b.interactable = true;
    o.SetActive(false);  // and so does a hidden one
    e.input.Press("J");
    e.Frame(1.0f / 60);
    EXPECT_EQ(clicks.n, 1);
}

// Escape on "Pause" opens the pause menu, whose "Resume" has Escape too: the same press must not close it.
TEST(KeyShortcut, EscapePausesAndEscapeAgainResumesInTheRealGame) {
    testing_support::TempDir dir("escape");
    auto run = testing_support::RunGame(dir.path, "frames 2\npress Objective Next\nwait 1\nkey Escape\nframes 3\nstate\nkey Escape\nframes 3\nstate\n",
                                        {"--level", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["timescale"], 0.0);
    EXPECT_EQ(states[1]["timescale"], 1.0);
}

