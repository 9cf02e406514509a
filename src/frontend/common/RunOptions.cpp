/*
 * Turns the command line into the fields of RunOptions and holds the help text for them. Parse
 * walks the arguments once, left to right; number options are checked by WholeNumber before their
 * field is written. The first problem ends the walk with a message in `error`, while fields set by
 * earlier arguments keep their values, so the options are not to be used after a failure. Usage
 * needs no parsed options and takes its key names from KeyTable, which ScriptRunner also checks
 * scripts against.
 */
#include "frontend/common/RunOptions.hpp"

#include <climits>

#include "frontend/common/AutoPlayer.hpp"
#include "frontend/common/WholeNumber.hpp"
#include "platform/input/KeyTable.hpp"

namespace frontend {

namespace {
// Words of `text` in lines of at most `width` characters, each after `indent` spaces.
std::string Wrapped(const std::string& text, size_t indent, size_t width) {
    // Words collect in `line` until the next one would make it too long. `width` leaves out the
    // indent, so with indent 27 and width 76 a line can be 103 characters long. A word longer than
    // `width` is not split but gets a line of its own.
    std::string out, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // The 1 is the joining space: with width 76, a line of 70 characters still takes a word of
        // 5 (70 + 1 + 5 = 76), while a word of 6 starts a new line. Without the empty test, an
        // over-long first word would put out a blank line ahead of itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // After the last word this is text.size() + 1, which ends the loop.
        start = end + 1;
    }
    // The loop writes a line only when a further word pushes it out, so the last one is still
    // waiting here. Empty text gives an empty string, without a newline.
    if (!line.empty()) out += std::string(indent, ' ') + line + "\n";
    return out;
}
}  // namespace

std::string RunOptions::Usage() {
    // The key list is fetched at run time and set between two raw strings. Indent 27 is the column
    // where the descriptions of the script lines start, so the two must change together. Wrapped
    // ends its last line with a newline, which lets the second string begin directly with the
    // `hold` line.
    return std::string(R"(Usage: streak [options]

Starts Streak City in a window, or without one with --headless.

  --headless            run without a window: frames of exactly 1/60 s, driven by --script; each frame
                        waits for the scene reads and downloads in flight, so results land on fixed frames
  --script FILE|-       drive the run from a script (also in the window); '-' reads standard input
  --events FILE|-       write one JSON line per event: {"frame", "time", "type", ...}
  --record FILE|-       write the play session as a script that --headless --script FILE plays back with
                        the same events: the seed, each frame's length, keys, joystick, presses by button
                        name, drags on the world, focus and how rewarded videos went
  --data-dir DIR        where progress.json lives (default $XDG_DATA_HOME/streak, else ~/.local/share/streak)
  --content-dir DIR     scenes, prefabs and settings.json to use (default: the game's own data)
  --scene NAME          start in scene NAME instead of the start-up scene
  --level N             set the level number to N and start in "Game"
  --seed N              seed the game's random numbers
  --frames N            stop after N frames
  --seconds S           stop after S seconds of real (unscaled) time
  --offline             treat the internet as unreachable
  --online              treat the internet as reachable, whatever the network interfaces say
  --autoplay            the built-in player plays the level (after the script, if one is given) with
                        the player's own controls; headless, the run ends when the level is won or lost
  --policy NAME         how --autoplay plays: full (the default: fights, chases, drives, rescues), stand
                        (stands still pressing Punch and Kick), kite (only throws fireballs at the
                        nearest enemy coming at it while backing away), snipe (fireballs from 12 to 15 m
                        at enemies not coming at it yet, then kites), fast-kite (kites in high speed) or
                        rush (runs to the rescue, the car or the finish in high speed, never strikes)
  --slow-load S         background scene loads take at least S seconds
  --fullscreen          start the window full screen (F11 toggles)
  --screenshot-dir DIR  where the script's screenshot lines save their PNG files
  --help                show this text

Script lines ('#' starts a comment):
  wait S                   let S seconds of unscaled time pass (at most 3600)
  frames N                 let N frames pass (at most 216000, an hour)
  frame S [N]              let one frame (or N frames) of S seconds each pass (a recorded session's pace)
  press NAME               press the one active, interactable button whose object is named NAME
                           (NAME is the rest of the line; a missing or ambiguous name is an error,
                           and so is a button covered by a popup or another widget that takes the
                           pointer, as a lock over a level)
  key K                    key K goes down in the next frame; the keys:
)") + Wrapped(platform::KeyTable::HelpLine(), 27, 76) + R"(  hold K S                 hold key K down for S seconds
  down K, up K             key K goes down and stays held; key K comes up
  look X Y                 a drag of X, Y on the world (the camera turns) in the next frame (each at
                           most 10000 either way)
  seed N                   seed the game's random numbers (as --seed does)
  joystick X Y             set the joystick deflection, -1..1 per axis
  rewarded complete|close|unavailable
                           how the next rewarded video ends (unavailable: the package has none to show);
                           complete or close ends the video held open now, if one is
  rewarded open            the next rewarded video stays open until a rewarded complete|close line
  focus lost|back          the game loses the player's attention (another window, the phone's home
                           button) or gets it back
  state                    write a state event
  screenshot NAME          save NAME.png into --screenshot-dir (window only)

Events: scene (name, position), log (text), ad (call: consent with value, initialise, banner with
position and type, interstitial with its placement when it has one, rewarded and how it ended; a banner,
interstitial or rewarded request says whether the ads package showed it in shown (true/false) and, when
false, why in reason: "not initialised", "new player" (no interstitial before a first level is won),
"capped" (at most one interstitial per interstitialCapSeconds of settings.json, 90 s, of unscaled time),
"capped on Pause" (none on "Pause" within pauseInterstitialCapSeconds, 180 s, of the last one shown),
"no video available", "a video is already open"),
timescale (value), pref (key, value),
url (address), focus (focused), state (see below), autoplay (result: won or lost, when the built-in
player's level ends), quit, error (text).

The state event: prefs, levelIndex, characterIndex, volumeValue, musicValue, playerHealth, targetEnemies,
slowMotion, timescale, scene, slots, and what the screen shows:
  screen     the name of the topmost panel that fills a sixth of the screen or more ("Objective", "Level Won",
             "Game Over", "Low Health", "Pause Menu", "Main Menu", ...), else the scene's name
  hero       position [x, y, z] in metres, facing (yaw in degrees: 0 looks along +z, 90 along +x),
             highSpeed (true while high-speed mode is on), energy (0..1); null when not on foot
  enemies    one entry per enemy: kind (thug, stoneman, superhero), position, health, and state:
             idle, chasing (has seen the hero), striking (its blow is landing) or down
  car        position, facing, speed (m/s; a runaway car's speed along its road), driven; or null
  camera     position and facing of the camera the screen looks through
  minimap    the markers on the minimap: position, color [r, g, b] and objective (true for the level's
             goal, which an arrow at the screen's edge points to while it is out of view)

Exit status: 0 when the run ends normally or the game quits; 2 for a script error (the whole script is
checked before its first line runs) or a refused scene or settings file; 3 when another copy of the game
is using the data folder; 1 for a bad command line.
)";
}

// An option given twice keeps its last value. `error` should come in empty, because notNumber
// leaves a text that is already there alone. --help only sets its flag: the arguments after it are
// still checked, and the caller has to look at `help`.
bool RunOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` onto the value, so the loop does not read it as the next option. Whatever
        // follows is taken, dashes or not: `--scene --headless` asks for a scene named
        // "--headless" and leaves `headless` false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // The whole value is the number, or the command line is refused.
        auto notNumber = [&] {
            // A missing value gets here too, through the `||` of the number options, after value()
            // has set its own message. Keeping that one tells a `--frames` with nothing after it
            // ("needs a value") from `--frames ten` ("needs a number").
            if (error.empty()) error = a + " needs a number, found \"" + v + "\"";
            return false;
        };
        // Numbers land here first and reach their field only after the check, so a refused value
        // leaves the field as it was.
        unsigned long long u = 0;
        long long n = 0;
        double d = 0;
        // Names are compared whole: `--frames=5` matches none of them and is refused as unknown,
        // since a value has to be an argument of its own.
        if (a == "--headless") headless = true;
        else if (a == "--help" || a == "-h") help = true;
        else if (a == "--offline") offline = true;
        else if (a == "--online") online = true;
        else if (a == "--fullscreen") fullscreen = true;
        else if (a == "--autoplay") autoplay = true;
        else if (a == "--policy") {
            // The name is what is kept; `named` is dropped, as the lookup serves only to refuse an
            // unknown name already here.
            if (!value(policy)) return false;
            AutoPlayer::Policy named;
            if (!AutoPlayer::PolicyNamed(policy, named)) {
                error = std::string("--policy is ") + AutoPlayer::PolicyNames() + ", found \"" + policy + "\"";
                return false;
            }
        }
        else if (a == "--data-dir") { if (!value(dataDir)) return false; }
        else if (a == "--content-dir") { if (!value(contentDir)) return false; }
        else if (a == "--script") { if (!value(script)) return false; }
        else if (a == "--record") { if (!value(record)) return false; }
        else if (a == "--events") { if (!value(events)) return false; }
        else if (a == "--scene") { if (!value(scene)) return false; }
        else if (a == "--screenshot-dir") { if (!value(screenshotDir)) return false; }
        else if (a == "--seed") { if (!value(v) || !WholeNumber::Unsigned(v, u)) return notNumber(); seed = u; }
        else if (a == "--frames") { if (!value(v) || !WholeNumber::Integer(v, n)) return notNumber(); frames = n; }
        else if (a == "--seconds") { if (!value(v) || !WholeNumber::Decimal(v, d)) return notNumber(); seconds = d; }
        else if (a == "--level") {
            // The range is tested while the number is still a long long, because the cast would
            // change a value that does not fit: 2147483648, one above INT_MAX, is refused with the
            // same message as a word. Whether such a level exists is not decided here.
            if (!value(v) || !WholeNumber::Integer(v, n) || n < INT_MIN || n > INT_MAX) return notNumber();
            level = static_cast<int>(n);
        }
        else if (a == "--slow-load") { if (!value(v) || !WholeNumber::Decimal(v, d)) return notNumber(); minimumLoadSeconds = d; }
        else {
            // A plain word where an option is expected ends up here too, as there are no
            // positional arguments.
            error = "unknown option " + a + " (try --help)";
            return false;
        }
    }
    // Waits until the loop is done, so the order of the two options makes no difference.
    if (offline && online) {
        error = "--offline and --online cannot both hold";
        return false;
    }
    return true;
}

}  // namespace frontend
