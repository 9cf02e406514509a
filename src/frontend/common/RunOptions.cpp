#include "frontend/common/RunOptions.hpp"

#include <cstdlib>

namespace frontend {

const char* RunOptions::Usage() {
    return R"(Usage: streak [options]

Starts Streak City in a window, or without one with --headless.

  --headless            run without a window: frames of exactly 1/60 s, driven by --script
  --script FILE|-       drive the run from a script (also in the window); '-' reads standard input
  --events FILE|-       write one JSON line per event: {"frame", "time", "type", ...}
  --data-dir DIR        where progress.json lives (default $XDG_DATA_HOME/streak, else ~/.local/share/streak)
  --content-dir DIR     scenes, prefabs and settings.json to use (default: the game's own data)
  --scene NAME          start in scene NAME instead of the start-up scene
  --level N             set the level number to N and start in "Game"
  --seed N              seed the game's random numbers
  --frames N            stop after N frames
  --seconds S           stop after S seconds of real (unscaled) time
  --offline             treat the internet as unreachable
  --slow-load S         background scene loads take at least S seconds
  --fullscreen          start the window full screen (F11 toggles)
  --screenshot-dir DIR  where the script's screenshot lines save their PNG files
  --help                show this text

Script lines ('#' starts a comment):
  wait S                   let S seconds of unscaled time pass
  frames N                 let N frames pass
  press NAME               press the one active, interactable button whose object is named NAME
                           (NAME is the rest of the line; a missing or ambiguous name is an error)
  key K                    key K goes down in the next frame (W A S D, Up Down Left Right, Space,
                           F fireball, G high speed, J punch, K kick, T storm, Escape)
  hold K S                 hold key K down for S seconds
  joystick X Y             set the joystick deflection, -1..1 per axis
  rewarded complete|close|unavailable
                           how the next rewarded video ends (unavailable: the package has none to show)
  state                    write a state event
  screenshot NAME          save NAME.png into --screenshot-dir (window only)

Events: scene (name, position), log (text), ad (call: consent with value, initialise, banner with
position and type, interstitial, rewarded and how it ended; a banner, interstitial or rewarded request
says whether the ads package showed it in shown (true/false) and, when false, why in reason: "not
initialised", "capped" (interstitials: at most one per interstitialCapSeconds of settings.json, 30 s,
of unscaled time; the first of a run always shows), "no video available", "a video is already open"),
timescale (value), pref (key, value),
url (address), state (prefs, levelIndex, characterIndex, volumeValue, playerHealth, targetEnemies,
slowMotion, timescale, scene, slots), quit, error (text).

Exit status: 0 when the run ends normally or the game quits; 2 for a script error or a refused scene
file; 1 for a bad command line.
)";
}

bool RunOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        try {
            if (a == "--headless") headless = true;
            else if (a == "--help" || a == "-h") help = true;
            else if (a == "--offline") offline = true;
            else if (a == "--fullscreen") fullscreen = true;
            else if (a == "--data-dir") { if (!value(dataDir)) return false; }
            else if (a == "--content-dir") { if (!value(contentDir)) return false; }
            else if (a == "--script") { if (!value(script)) return false; }
            else if (a == "--events") { if (!value(events)) return false; }
            else if (a == "--scene") { if (!value(scene)) return false; }
            else if (a == "--screenshot-dir") { if (!value(screenshotDir)) return false; }
            else if (a == "--seed") { if (!value(v)) return false; seed = std::stoull(v); }
            else if (a == "--frames") { if (!value(v)) return false; frames = std::stoll(v); }
            else if (a == "--seconds") { if (!value(v)) return false; seconds = std::stod(v); }
            else if (a == "--level") { if (!value(v)) return false; level = std::stoi(v); }
            else if (a == "--slow-load") { if (!value(v)) return false; minimumLoadSeconds = std::stod(v); }
            else {
                error = "unknown option " + a + " (try --help)";
                return false;
            }
        } catch (const std::exception&) {
            error = a + " needs a number, found \"" + v + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace frontend
