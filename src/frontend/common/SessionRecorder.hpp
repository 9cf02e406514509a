#pragma once
#include <cstdio>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace frontend {

struct RunOptions;

// Writes a play session as a script (--record FILE) that the headless runner plays back with the same
// events: the seed, then for every frame what was fed to it and its real length (`frame S N`). It watches
// the engine's input between frames (keys going down and up, presses, the joystick, drags on the world,
// focus) and is told of the presses a pointer, the script or the built-in player made on buttons (by the
// button's name) and of rewarded videos opening and ending, so a video plays back for as long as it was
// watched. Each frame's lines reach the file once the frame has run, so a crash keeps what came before.
class SessionRecorder {
public:
    ~SessionRecorder();
    // Opens the file ("-": standard output) and writes the header. Hooks itself to the engine's ads. Returns false when the file
    // cannot be written.
    bool Open(const std::string& path, platform::Engine& engine, const RunOptions& options);
    bool IsOpen() const { return file_ != nullptr; }

    // Just before and just after each frame, with the frame's length.
    void BeforeFrame(platform::Engine& engine, float frameSeconds);
    void AfterFrame(platform::Engine& engine);
    // A button named `name` was pressed by the player (pointer, touch), the script or the built-in player.
    void Pressed(const std::string& name);
    // A script's command line has run (its presses and `state` lines are written down).
    void ScriptLine(const std::string& line);
    // Between frames: everything so far is in the file, the run of equal frames not yet ended included
    // (a reader of the file meanwhile, the page's recording).
    void Flush();
    void Close();

private:
    void Add(const std::string& line) { block_.push_back(line); }
    void WriteStep();
    std::FILE* file_ = nullptr;
    bool own_ = false;
    std::vector<std::string> block_;  // the lines for the coming frame
    bool inFrame_ = false;
    float stepSeconds_ = 0.0f;        // the run of equal frames not written yet
    long long stepCount_ = 0;
    std::set<std::string> held_;
    glm::vec2 joystick_{0.0f};
    bool focused_ = true;
};

}  // namespace frontend
