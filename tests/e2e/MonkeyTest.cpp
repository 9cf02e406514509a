// The monkey soak: the whole game in this process, from the start-up scene on, played by random hands —
// presses of whatever buttons a finger could press at that moment, keys, the joystick, rewarded videos ending
// either way, and waits — for a bounded number of seeded runs. After every frame the `state` report must
// hold the game's invariants; no run may fail, and what was saved must read back as what the game holds.
//
// ./test runs 30 runs; for a longer soak (best under the sanitize preset):
//   STREAK_MONKEY_RUNS=1000 build/sanitize/tests/streak_tests --gtest_filter='Monkey.*'
// STREAK_MONKEY_SEED moves the first seed (runs use seeds SEED, SEED+1, ...).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "crosspromo/KelmoAds.hpp"
#include "frontend/common/ButtonPress.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/input/KeyTable.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/GameRun.hpp"

using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

long long EnvNumber(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoll(v) : fallback;
}

struct Tally {
    long long frames = 0, presses = 0, keys = 0, levels = 0, purchases = 0, wins = 0;
};

// The names of the buttons that are enabled and interactable on an object active in the hierarchy; which of
// them a finger reaches is ButtonPress's to say.
std::vector<std::string> Pressable(platform::Engine& e) {
    std::vector<std::string> found;
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects())
            if (o->ActiveInHierarchy() && !o->IsDestroyed())
                for (auto& c : o->Components())
                    if (auto* b = dynamic_cast<platform::Button*>(c.get()); b && b->Enabled() && b->interactable)
                        found.push_back(o->name);
    return found;
}

// One seeded run of `steps` random actions. Returns a description of the first broken invariant, or "".
std::string MonkeyRun(unsigned seed, int steps, Tally& tally) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    testing_support::TempDir data("monkey");
    {
        // Progress as a player might have it: a first launch, or some cash and levels already.
        json start = json::object();
        if (pick(4) != 0) {
            const int cash[] = {0, 300, 600, 2000, 2147483647 - 200};
            start = {{"PlayFirst", 1}, {"PersonalAds", pick(2)}, {"Current Cash", cash[pick(5)]},
                     {"Levels Unlocked", pick(11)}, {"Cars Unlocked", pick(5)}};
        }
        std::ofstream(data.path / "progress.json") << start.dump();
    }

    platform::ProcessValues::ResetAll();
    game::KelmoAds::ResetForNewRun();
    platform::Engine e;
    frontend::ButtonPress::GuardShortcuts(e);  // keys press only where a finger could, as in every frontend
    const std::filesystem::path content(STREAK_DATA_DIR);
    e.settings = platform::ReadJsonFile(content / "settings.json");
    e.services->offline = true;  // the cross-promotion strip finds no internet: no network in a soak
    std::vector<std::string> warnings;
    e.prefs = std::make_unique<platform::Preferences>(data.path, [&](const std::string& w) { warnings.push_back(w); });
    e.prefs->onWrite = [&e](const std::string& k, int v) { e.events.Emit("pref", {{"key", k}, {"value", v}}); };
    e.Seed(seed);
    std::vector<std::string> build;
    for (auto& s : e.settings["scenes"]) build.push_back(s.get<std::string>());
    e.scenes.SetBuildList(build);
    e.scenes.SetSource(std::make_shared<platform::SceneLoader>(content));
    e.scenes.waitForReads = true;
    std::vector<json> errors;
    // The hero's health stays in 0..100 while the hero lives. The killing blow and any hit after it may take
    // it below 0 (two hurt volumes at 5 health, a thug still striking the fallen hero): the health is never
    // clamped, and a level start puts it back to 100.
    bool heroDown = false;
    double lastHealth = 100.0;
    e.events.SetSink([&](const std::string& type, json f) {
        if (type == "error") errors.push_back(f);
        if (type == "scene") heroDown = false;
        if (type == "scene" && f.value("name", "") == "Game") ++tally.levels;
        if (type == "pref" && f.value("key", "") == "Cars Unlocked") ++tally.purchases;
        if (type == "pref" && f.value("key", "") == "Levels Unlocked") ++tally.wins;
    });
    if (!e.scenes.LoadNow(build[0])) return "the start-up scene did not load: " + e.FailMessage();

    std::string broken;
    auto check = [&](const std::string& what) {
        if (!broken.empty()) return;
        json s = platform::StateReport::Collect();
        const std::string scene = s["scene"];
        const double health = s["playerHealth"], scale = s["timescale"];
        const int level = s["levelIndex"];
        auto fail = [&](const std::string& why) { broken = why + " after " + what + ": " + s.dump(); };
        if (e.Failed()) return fail("the game failed (" + e.FailMessage() + ")");
        if (!errors.empty()) return fail("an error event " + errors[0].dump());
        if (lastHealth <= 10.0 && health <= 0.0) heroDown = true;
        lastHealth = health;
        if (health > 100.0 || (health < 0.0 && !heroDown)) return fail("health outside 0..100 while the hero lives");
        for (auto& [key, value] : s["prefs"].items())
            if (key != "PersonalAds" && key != "PlayFirst" && value.get<int>() < 0) return fail(key + " negative");
        if (level < 0 || level > 10 || (scene == "Game" && level < 1)) return fail("level number outside 1..10");
        if (scene == "Game" && scale != 0.0 && scale != 0.5 && scale != 1.0) return fail("time scale not 0, 0.5 or 1");
    };
    auto frames = [&](int n, const std::string& what) {
        for (int i = 0; i < n && broken.empty() && !e.QuitRequested(); ++i) {
            e.Frame(kFrame);
            ++tally.frames;
            check(what);
        }
    };

    for (int step = 0; step < steps && broken.empty() && !e.QuitRequested(); ++step) {
        const int roll = pick(20);
        std::string what;
        if (roll < 9) {
            auto buttons = Pressable(e);
            if (buttons.empty()) continue;
            const std::string name = buttons[pick(int(buttons.size()))];
            what = "pressing \"" + name + "\"";
            std::string why;
            if (!frontend::ButtonPress::ByName(e, name, why)) continue;  // covered, as a finger would find it
            ++tally.presses;
        } else if (roll < 13) {
            const auto keys = platform::KeyTable::All();
            const char* key = keys[pick(int(keys.size()))].name;
            what = std::string("key ") + key;
            if (pick(3) == 0) e.input.SetHeld(key, true);  // let go at a later key step
            else e.input.Press(key);
            ++tally.keys;
        } else if (roll < 15) {
            const float v[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
            e.input.joystick = {v[pick(5)], v[pick(5)]};
            what = "the joystick";
        } else if (roll < 16) {
            const platform::Ads::Outcome o[] = {platform::Ads::Outcome::Complete, platform::Ads::Outcome::Close,
                                                platform::Ads::Outcome::Unavailable};
            platform::Ads::Of(e).QueueRewardedOutcome(o[pick(3)]);
            what = "a rewarded video's ending";
        } else {
            what = "a wait";
            frames(1 + pick(pick(4) == 0 ? 600 : 60), what);
            continue;
        }
        if (pick(2) == 0)
            e.input.ReleaseKeys();
        frames(1 + pick(3), what);
    }
    if (!broken.empty()) return broken;

    // What was saved is what the game holds, and reads back whole.
    e.prefs->Commit();
    platform::Preferences reread(data.path);
    if (reread.All() != e.prefs->All()) return "the saved progress differs from the game's";
    if (!warnings.empty()) return "a preference warning: " + warnings[0];
    return "";
}

}  // namespace

TEST(Monkey, RandomHandsThroughMenuShopAndLevelsBreakNoInvariant) {
#if defined(__SANITIZE_ADDRESS__)
    const long long defaultRuns = 8;  // a sanitized frame costs ten times as much: the suite's share stays small
#else
    const long long defaultRuns = 30;
#endif
    const long long runs = EnvNumber("STREAK_MONKEY_RUNS", defaultRuns);
    const long long first = EnvNumber("STREAK_MONKEY_SEED", 1);
    Tally tally;
    long long failed = 0;
    for (long long r = 0; r < runs; ++r) {
        const unsigned seed = static_cast<unsigned>(first + r);
        std::string broken = MonkeyRun(seed, 1500, tally);
        if (!broken.empty()) {
            ++failed;
            ADD_FAILURE() << "seed " << seed << ": " << broken;
        }
    }
    std::printf("monkey runs: %lld, failed: %lld, frames: %lld, presses: %lld, keys: %lld, levels loaded: %lld, "
                "purchases: %lld, wins: %lld\n",
                runs, failed, tally.frames, tally.presses, tally.keys, tally.levels, tally.purchases, tally.wins);
    EXPECT_GT(tally.levels, 0) << "the monkeys never reached a level";
}
