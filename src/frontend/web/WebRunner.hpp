#pragma once
#include "frontend/common/RunOptions.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// The game in the page: a WebGL 2 canvas, a frame per animation frame of the browser, touch first. Returns
// at once after starting (the browser then calls each frame); the run's end reaches the page through
// WebPage::Ended. Returns non-zero when the page cannot show the game at all.
int RunWeb(platform::Engine& engine, const RunOptions& options);

}  // namespace frontend
