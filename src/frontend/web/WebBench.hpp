#pragma once
#include <functional>

namespace platform {
class Engine;
}

namespace frontend {

class FrameRenderer;

// The renderer's cost in the page, timed the way the desktop's renderer benchmark times it: the running
// level's camera circles the hero's start (22 m out, 7 m up, once every 600 frames), the game moves on a
// 60th of a second between frames (not timed), and each frame is drawn into a 1280 x 720 framebuffer of
// its own and waited for. The figures come as one "bench" event: each frame's time in milliseconds.
class WebBench {
public:
    // Frames `first` to `first + count - 1` of the camera's path (a long run goes in several calls, each
    // one short enough for the page to answer in between).
    static void LevelFrames(platform::Engine& engine, FrameRenderer& renderer, int first, int count);

    // Starts level `number` (1..10) at once, as --level does at start (set by the program, which knows the
    // game's level numbering); the memory benchmark loads the levels one after another in one page.
    static std::function<void(int number)> loadLevel;
    // Bytes the game's heap holds allocated now (not the linear memory's size, which never shrinks).
    static double HeapInUse();
    // The main thread's time of the frame just run (the game's step, sound, drawing calls) and the drawing
    // calls' share of it, handed to the page's benchmark while it listens (Module.streakWork and
    // Module.streakDrawWork are arrays).
    static void FrameWork(double ms, double drawMs);
};

}  // namespace frontend
