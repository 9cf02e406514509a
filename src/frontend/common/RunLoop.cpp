/*
 * Runs the engine frame by frame under a script, the built-in player or neither, and turns the
 * ending into an exit status. Start loads the script and opens the recording, so it comes before
 * the first Step. Over checks the limits between frames, and Finish reads the result. A status_ of
 * zero or more means the exit status is settled.
 */
#include "frontend/common/RunLoop.hpp"

#include <cstdio>

#include "frontend/common/ButtonPress.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/StateReport.hpp"

namespace frontend {

RunLoop::RunLoop(platform::Engine& engine, const RunOptions& options) : engine_(engine), options_(options) {
    ButtonPress::GuardShortcuts(engine);
    AutoPlayer::PolicyNamed(options.policy, player_.policy);
    player_.Seed(options.seed.value_or(platform::Engine::kDefaultSeed));
}

bool RunLoop::Start() {
    scripted_ = !options_.script.empty();
    if (scripted_ && !script_.Load(options_.script)) {
        script_.ReportError(engine_);
        status_ = 2;
        return false;
    }
    if (!options_.record.empty() && !recorder_.Open(options_.record, engine_, options_)) {
        std::fprintf(stderr, "streak: cannot write the recording to %s\n", options_.record.c_str());
        status_ = 1;
        return false;
    }
    script_.onLine = [this](const std::string& line) { recorder_.ScriptLine(line); };
    player_.onPress = [this](const std::string& name) { recorder_.Pressed(name); };
    return true;
}

bool RunLoop::Over() {
    if (status_ >= 0) return true;
    if (engine_.Failed()) return true;
    if (engine_.QuitRequested()) {
        status_ = 0;
        return true;
    }
    if (options_.frames && frames_ >= *options_.frames) return true;
    // Summed frame lengths can land a hair under the limit; the small margin avoids an extra
    // frame.
    if (options_.seconds && engine_.clock.UnscaledTime() + 1e-6 >= *options_.seconds) return true;
    return false;
}

bool RunLoop::Step(float dt) {
    if (scripted_) {
        switch (script_.Prepare(engine_, dt)) {
            case ScriptRunner::Next::ScriptError: status_ = 2; return false;
            case ScriptRunner::Next::Quit: status_ = 0; return false;
            case ScriptRunner::Next::Stop:
                // With autoplay on, the end of the script is no end of the run: the player acts in
                // this same Step.
                if (!options_.autoplay || engine_.Failed()) return false;
                scripted_ = false;  // the built-in player takes over from here
                break;
            case ScriptRunner::Next::Frame: break;
        }
    }
    if (!scripted_ && options_.autoplay) {
        // The player is asked before endWithAutoplay is looked at, so it keeps playing when a
        // result doesn't end the run. Won or lost, status_ stays unset here.
        if (player_.BeforeFrame(engine_, dt) != AutoPlayer::Outcome::Playing && endWithAutoplay) {
            engine_.events.Emit("state", platform::StateReport::Collect());
            engine_.events.Emit("autoplay", {{"result", player_.Result() == AutoPlayer::Outcome::Won ? "won" : "lost"}});
            return false;
        }
    }
    // A frame length set by the script overrides the caller's, and recorder and engine get the
    // same value.
    const float length = script_.FrameSeconds().value_or(dt);
    recorder_.BeforeFrame(engine_, length);
    engine_.Frame(length);
    recorder_.AfterFrame(engine_);
    ++frames_;
    return true;
}

int RunLoop::Finish() {
    // A settled status outranks an engine failure; a run ended by a limit gives 0.
    if (status_ >= 0) return status_;
    if (engine_.Failed()) {
        std::fprintf(stderr, "streak: %s\n", engine_.FailMessage().c_str());
        return engine_.FailStatus();
    }
    return 0;
}

}  // namespace frontend
