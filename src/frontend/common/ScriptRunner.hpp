#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace frontend {

// Drives a run from a script, one command per line ('#' starts a comment):
//   wait S          let S seconds of real (unscaled) time pass
//   frames N        let N frames pass
//   frame S [N]     let one frame (or N frames) of S seconds each pass, whatever the frontend's own pace
//   press NAME      press the one active, interactable button whose object is named NAME; a button under
//                   a popup, a lock or the banner cannot be pressed (PointerTarget's rule)
//   key K           key K goes down in the next frame
//   hold K S        hold key K down for S seconds
//   down K / up K   key K goes down (and stays held) / comes up
//   look X Y        a drag of X, Y on the world (the camera turns) in the next frame
//   seed N          seed the game's random numbers
//   joystick X Y    set the joystick deflection (-1..1 each) until changed
//   rewarded complete|close|unavailable   how the next rewarded video goes, or ends the one held open now
//   rewarded open   the next rewarded video stays open until a `rewarded complete|close` line
//   focus lost|back the window loses focus (or is minimised) or gets it back
//   state           write a state event
//   screenshot NAME save a picture of the window (window frontend only; ignored headless)
class ScriptRunner {
public:
    enum class Status { Running, Finished, Error };

    // Reads the script from a file, or standard input for "-". Returns false with `error` set.
    bool Load(const std::string& path);
    void LoadText(const std::string& text);

    // Runs commands until one needs frames to pass. Call before every frame with that frame's length.
    Status BeforeFrame(platform::Engine& engine, float frameSeconds);
    const std::string& Error() const { return error_; }
    // What a frontend's loop does after the script has had its say for the coming frame: run the frame,
    // stop the run (script done or the game failed), end it because the game quit, or end it with status 2
    // (the script's error is reported already).
    enum class Next { Frame, Stop, Quit, ScriptError };
    Next Prepare(platform::Engine& engine, float frameSeconds);
    // Tells the player (standard error) and the event log what went wrong.
    void ReportError(platform::Engine& engine) const;
    std::function<void(const std::string& name)> onScreenshot;
    // How a `focus` line reaches the game: the window frontend sends it through its window events, as the
    // system would; when unset the engine is told directly.
    std::function<void(bool focused)> onFocus;
    // Every command line once it has run (the session recorder writes down presses and state lines).
    std::function<void(const std::string& line)> onLine;
    // The length a `frame` line gives the coming frame; unset when the frontend's own pace applies.
    std::optional<float> FrameSeconds() const { return coming_; }

private:
    bool Execute(platform::Engine& engine, const std::string& line, size_t lineNo);
    std::vector<std::string> lines_;
    size_t next_ = 0;
    long long framesLeft_ = 0;
    double secondsLeft_ = 0.0;
    float frameLength_ = 0.0f;  // of the frames left, when a `frame` line set them
    std::optional<float> coming_;
    std::string heldKey_;
    std::string error_;
};

}  // namespace frontend
