// Records the scripts in scripts/levelN.txt that win the fighting levels (FightingLevelsAreWonByFighting).
// Switched off: run it when the fight changes and the recorded scripts no longer win, with
//   streak_tests --gtest_also_run_disabled_tests --gtest_filter='FightScripts.*'
// It plays each level in this process the way `streak --headless --level N --seed 3` starts it, steering the
// hero from what it sees every 0.1 s, and writes down the script commands it used; replaying them in the
// real game repeats the same frames exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "enemies/EnemyHealthHandler.hpp"
#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "frontend/common/ScriptRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/store/Preferences.hpp"
#include "player/PlayerReaction.hpp"
#include "support/GameRun.hpp"

namespace {

using platform::Object;

// Plays one level on an engine of its own and keeps the text of each command it gives. Use it in
// order: construct, Play, then Script. A load that fails in the constructor shows up as Play
// returning false.
class Recording {
public:
    explicit Recording(int level) {
        // The test makes several recordings in one process, so the process-wide values are reset
        // before this level's number is set.
        platform::ProcessValues::ResetAll();
        const std::filesystem::path content(STREAK_DATA_DIR);
        engine_.settings = platform::ReadJsonFile(content / "settings.json");
        engine_.prefs = std::make_unique<platform::Preferences>();
        // The seed must equal the --seed given to the replay and written in the file's header, or
        // random choices would differ and the script would no longer fit.
        engine_.Seed(3);
        std::vector<std::string> build;
        for (auto& s : engine_.settings["scenes"]) build.push_back(s.get<std::string>());
        engine_.scenes.SetBuildList(build);
        engine_.scenes.SetSource(std::make_shared<platform::SceneLoader>(content));
        // Set before the scene loads, so that "Game" starts with this level.
        game::SetLevelNumber(level);
        ok_ = engine_.scenes.LoadNow("Game");
    }

    // Plays until the level-won or game-over panel shows; returns true for a win.
    bool Play() {
        if (!ok_ || !Run("frames 2\npress Objective Next\n")) return false;
        // Far enough in the past that the first punch, kick and fireball are not held back by
        // their waiting times.
        double lastPunch = -10, lastKick = -10, lastFire = -10;
        bool offered = false;
        // 3000 steps of 6 frames are 18000 frames, or 300 s at 60 a second; a fight still
        // undecided by then counts as lost.
        for (int step = 0; step < 3000; ++step) {
            platform::Scene& scene = engine_.scenes.Current();
            if (scene.FindPath("/Canvas/Level Won")->ActiveSelf()) return true;
            if (scene.FindPath("/Canvas/Game Over")->ActiveSelf()) return false;
            if (scene.FindPath("/Canvas/Low Health")->ActiveSelf()) {
                // The first low-health offer is accepted by watching the video, later ones are
                // closed. Either way the step ends here, and the next one looks at the scene
                // afresh.
                if (!Run(offered ? "press Close\n" : "press Watch\nframes 3\n")) return false;
                offered = true;
                continue;
            }
            const double now = engine_.clock.Time();
            Object* hero = scene.FindPath("/Hero");
            const glm::vec3 at = hero->transform.Position();
            Object* nearest = nullptr;
            float distance = 1e9f;
            for (auto& o : scene.Objects())
                if (auto* h = o->Get<game::EnemyHealthHandler>();
                    h && o->ActiveInHierarchy() && !o->IsDestroyed() && h->currentHealth > 0) {
                    glm::vec3 d = o->transform.Position() - at;
                    float flat = std::hypot(d.x, d.z);
                    if (flat < distance) distance = flat, nearest = o.get();
                }
            std::ostringstream cmd;
            if (nearest) {
                // The stick is read relative to the camera: aim it at the enemy, gently once close.
                glm::vec3 f = engine_.FindWithTag(game::tags::MainCamera)->transform.Forward();
                f.y = 0.0f;
                f = glm::normalize(f);
                // The camera's right on the ground, a quarter turn from f: looking along (0, 0, 1)
                // gives (1, 0, 0).
                const glm::vec3 r{f.z, 0.0f, -f.x};
                glm::vec3 d = nearest->transform.Position() - at;
                d.y = 0.0f;
                d = glm::normalize(d);
                const float mag = distance > 2.5f ? 1.0f : 0.3f;
                // Rounds to tenths, so 0.6 x 0.3 = 0.18 becomes 0.2. Coarse values make successive
                // stick lines equal more often, which lets Script merge them. Adding 0.0f turns a
                // negative zero into plain zero, so "-0" is not printed.
                auto q = [](float v) { return std::round(std::clamp(v, -1.0f, 1.0f) * 10.0f) / 10.0f + 0.0f; };
                char stick[64];
                std::snprintf(stick, sizeof stick, "joystick %g %g\n", q(glm::dot(d, r) * mag), q(glm::dot(d, f) * mag));
                cmd << stick;
                glm::vec3 facing = hero->transform.Forward();
                facing.y = 0.0f;
                // A dot product above 0.85 means the hero faces within about 32 degrees of the
                // enemy.
                const bool aimed = glm::dot(glm::normalize(facing), d) > 0.85f;
                // Steps are about 0.1 s apart, so a limit of 0.56 gives a punch every 0.6 s or so
                // without depending on an exact comparison. Punch and kick can share a step; the
                // fireball cannot join them, as it needs more than 3 m.
                if (aimed && distance < 1.5f && now - lastPunch > 0.56) cmd << "press Punch\n", lastPunch = now;
                if (aimed && distance < 1.7f && now - lastKick > 1.56) cmd << "press Kick\n", lastKick = now;
                if (aimed && distance > 3.0f && distance < 12.0f && now - lastFire > 3.0) cmd << "key F\n", lastFire = now;
            } else {
                // The stick keeps its last setting, so it has to be released or the hero would
                // walk on with nobody to aim at.
                cmd << "joystick 0 0\n";
            }
            cmd << "frames 6\n";
            if (!Run(cmd.str())) return false;
        }
        return false;
    }

    // The commands used, with runs of one stick setting merged.
    std::string Script() const {
        std::istringstream in(script_);
        std::vector<std::string> out;
        std::string stick;
        for (std::string l; std::getline(in, l);) {
            if (l.rfind("joystick", 0) == 0) {
                // A repeated setting changes nothing, and dropping it brings the frames lines on
                // either side together: three steps of "frames 6" under one stick setting end up
                // as "frames 18".
                if (l == stick) continue;
                stick = l;
            }
            if (l.rfind("frames ", 0) == 0 && !out.empty() && out.back().rfind("frames ", 0) == 0) {
                out.back() = "frames " + std::to_string(std::stoi(out.back().substr(7)) + std::stoi(l.substr(7)));
                continue;
            }
            out.push_back(l);
        }
        std::string text;
        for (auto& l : out) text += l + "\n";
        return text;
    }

private:
    // Plays a piece of script to its end and adds it to the record. Finished is returned before
    // another engine frame is run, so the joins between pieces add no frames and the pieces can be
    // replayed as one script.
    bool Run(const std::string& text) {
        frontend::ScriptRunner runner;
        runner.LoadText(text);
        script_ += text;
        for (;;) {
            auto status = runner.BeforeFrame(engine_, 1.0f / 60.0f);
            if (status == frontend::ScriptRunner::Status::Error) {
                ADD_FAILURE() << runner.Error();
                return false;
            }
            if (status == frontend::ScriptRunner::Status::Finished) return true;
            engine_.Frame(1.0f / 60.0f);
        }
    }

    platform::Engine engine_;
    std::string script_;
    bool ok_ = false;
};

TEST(FightScripts, DISABLED_RecordTheScriptsThatWinTheFightingLevels) {
    for (int level : {2, 4, 6, 7, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::string script;
        {
            // The inner block destroys the recorder and its engine before the real game is
            // started.
            Recording rec(level);
            ASSERT_TRUE(rec.Play()) << "the recorder could not win";
            script = rec.Script();
        }
        // Only a script that wins the real game is kept.
        testing_support::TempDir dir("fight-record");
        // The state line is added only for this check and is not written to the kept file.
        auto run = testing_support::RunGame(dir.path, script + "state\n", {"--level", std::to_string(level), "--seed", "3"});
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_LE(run.Of("state").back()["targetEnemies"].get<int>(), 0) << "the replay did not win";
        // Reached only after a winning replay, so a failed attempt leaves the level's earlier file
        // as it was.
        std::ofstream(std::string(STREAK_TEST_DIR) + "/e2e/scripts/level" + std::to_string(level) + ".txt")
            << "# Recorded by FightScripts.DISABLED_RecordTheScriptsThatWinTheFightingLevels for --level " << level
            << " --seed 3\n"
            << script;
    }
}

}  // namespace
