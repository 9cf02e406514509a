#include "frontend/headless/HeadlessRunner.hpp"

#include <cstdio>

#include "frontend/common/AutoPlayer.hpp"
#include "frontend/common/ScriptRunner.hpp"
#include "frontend/common/SessionRecorder.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"

namespace frontend {

int RunHeadless(platform::Engine& e, const RunOptions& o) {
    constexpr float kFrame = 1.0f / 60.0f;
    // Frames are not paced: scene switches and download results land on the same frame every run.
    e.scenes.waitForReads = true;
    e.services->waitForDownloads = true;
    ScriptRunner script;
    bool scripted = !o.script.empty();
    if (scripted && !script.Load(o.script)) {
        script.ReportError(e);
        return 2;
    }
    AutoPlayer player;
    SessionRecorder recorder;
    if (!o.record.empty() && !recorder.Open(o.record, e, o)) {
        std::fprintf(stderr, "streak: cannot write the recording to %s\n", o.record.c_str());
        return 1;
    }
    script.onLine = [&recorder](const std::string& line) { recorder.ScriptLine(line); };
    player.onPress = [&recorder](const std::string& name) { recorder.Pressed(name); };
    long long frames = 0;
    for (;;) {
        if (e.Failed()) break;
        if (e.QuitRequested()) return 0;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && e.clock.UnscaledTime() + 1e-6 >= *o.seconds) break;
        if (scripted) {
            auto next = script.Prepare(e, kFrame);
            if (next == ScriptRunner::Next::ScriptError) return 2;
            if (next == ScriptRunner::Next::Quit) return 0;
            if (next == ScriptRunner::Next::Stop) {
                if (!o.autoplay || e.Failed()) break;
                scripted = false;  // the built-in player takes over from here
            }
        }
        if (!scripted && o.autoplay) {
            if (player.BeforeFrame(e, kFrame) != AutoPlayer::Outcome::Playing) {
                e.events.Emit("state", platform::StateReport::Collect());
                e.events.Emit("autoplay", {{"result", player.Result() == AutoPlayer::Outcome::Won ? "won" : "lost"}});
                break;
            }
        }
        const float dt = script.FrameSeconds().value_or(kFrame);
        recorder.BeforeFrame(e, dt);
        e.Frame(dt);
        recorder.AfterFrame(e);
        ++frames;
    }
    if (e.Failed()) {
        std::fprintf(stderr, "streak: %s\n", e.FailMessage().c_str());
        return e.FailStatus();
    }
    return 0;
}

}  // namespace frontend
