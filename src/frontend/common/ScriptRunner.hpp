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
// The whole script is checked before its first line runs (a bad line anywhere refuses it and changes
// nothing); only what depends on the game's state at that moment (a button to press) is found out as it runs.
class ScriptRunner {
public:
    // The longest `wait` or `hold` (an hour), the most frames of one `frames` or `frame` line (an hour at
    // 60 frames a second), the largest `look` drag in either direction (pixels, several screens' widths).
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr long long kMaxFrames = 216000;
    static constexpr double kMaxLook = 10000.0;
    // A recorded hour of play is about 4 MB of script.
    static constexpr long long kMaxScriptBytes = 32 << 20;

    enum class Status { Running, Finished, Error };

    // Reads the script from a file (a regular file, read as RegularFile reads), or standard input for "-",
    // and checks it. Returns false with `Error()` set.
    bool Load(const std::string& path);
    bool LoadText(const std::string& text);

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
    // One checked line: its command, the text after it, and its numbers.
    struct Command {
        std::string line;
        size_t lineNo = 0;
        std::string name;
        std::string rest;
        double x = 0.0, y = 0.0;
        long long count = 0;
        unsigned long long seed = 0;
    };
    // The command of a line, nullopt for a blank line or a comment; sets `error_` for a bad one.
    std::optional<Command> Parse(const std::string& raw, size_t lineNo);
    bool Execute(platform::Engine& engine, const Command& c);
    std::vector<Command> commands_;
    size_t next_ = 0;
    long long framesLeft_ = 0;
    double secondsLeft_ = 0.0;
    float frameLength_ = 0.0f;  // of the frames left, when a `frame` line set them
    std::optional<float> coming_;
    std::string heldKey_;
    std::string error_;
};

}  // namespace frontend
