#pragma once
#include "frontend/common/AutoPlayer.hpp"
#include "frontend/common/RunOptions.hpp"
#include "frontend/common/ScriptRunner.hpp"
#include "frontend/common/SessionRecorder.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// The run every frontend steps: it knows when a run is over (the game failed or quit, the frame or time
// limit of the options, the script's end) and takes one frame after the script, or the built-in player
// once the script is over (--autoplay), has had its say. Headless calls it in a tight loop, the window once
// per paced frame, the browser once per animation frame.
class RunLoop {
public:
    RunLoop(platform::Engine& engine, const RunOptions& options);

    // Reads the options' script, if any, and opens the --record file. False when either fails (reported
    // already; the run ends with status 2, or 1 for a recording that cannot be written).
    bool Start();
    // True when no more frames are to run: check before anything of the next frame happens.
    bool Over();
    // Lets the script act for a frame of `dt` seconds, then runs that frame (as long as a `frame` line
    // says, if one does), recording it with --record. False when the run ended instead (the script ended,
    // failed or quit the game).
    bool Step(float dt);
    // The run's exit status once it is over (the game's failure told on standard error).
    int Finish();

    // The run ends when the built-in player's level is won or lost (with a state and an autoplay event);
    // otherwise (a window) the player's panels are the player's from there.
    bool endWithAutoplay = false;

    // True while the script drives the run (frames are then exactly as long as headless).
    bool Scripted() const { return scripted_; }
    ScriptRunner& Script() { return script_; }
    long long Frames() const { return frames_; }
    // The --record session: frontends tell it of the presses their pointers make.
    SessionRecorder& Recorder() { return recorder_; }

private:
    platform::Engine& engine_;
    const RunOptions& options_;
    ScriptRunner script_;
    AutoPlayer player_;
    SessionRecorder recorder_;
    bool scripted_ = false;
    long long frames_ = 0;
    int status_ = -1;  // decided early (quit, script error); else the engine's state at the end
};

}  // namespace frontend
