#pragma once

namespace platform {
class Engine;
}

namespace frontend {

class FrameRenderer;

// The renderer's cost in the page, timed the way the desktop's renderer benchmark times it: the running
// level's camera circles the hero's start (22 m out, 7 m up, once every 600 frames), the game moves on a
// 60th of a second between frames (not timed), and each frame is drawn into a 1280 x 720 framebuffer of
// its own and waited for. The figures come as one "bench" event (frame time percentiles in milliseconds).
class WebBench {
public:
    static void LevelFrames(platform::Engine& engine, FrameRenderer& renderer, int frames);
};

}  // namespace frontend
