#pragma once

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
};

}  // namespace frontend
