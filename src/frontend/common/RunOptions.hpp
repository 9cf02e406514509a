#pragma once
#include <optional>
#include <string>

namespace frontend {

// The command line, shared by both frontends.
struct RunOptions {
    bool headless = false;
    bool help = false;
    std::string dataDir;        // where progress lives (empty: the default data directory)
    std::string contentDir;     // scenes, prefabs and settings (empty: the installed data)
    std::string script;         // file or "-"
    std::string events;         // file or "-"
    std::optional<unsigned long long> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string scene;          // start in this scene instead of the start-up scene
    std::optional<int> level;   // set the level number and start in "Game"
    bool offline = false;       // the internet counts as unreachable
    bool online = false;        // the internet counts as reachable, whatever the network interfaces say
    bool fullscreen = false;
    std::string record;         // write the session as a script to this file
    bool autoplay = false;      // the built-in player plays the level (after the script, if any)
    std::string policy = "full";  // how it plays: "full", or a naive way (AutoPlayer::PolicyNamed)
    std::string screenshotDir = ".";
    double minimumLoadSeconds = 0.0;  // --slow-load: background loads take at least this long

    // Parses argv; on error returns false and sets `error`.
    bool Parse(int argc, char** argv, std::string& error);
    static std::string Usage();
};

}  // namespace frontend
