#pragma once
#include "frontend/common/RunOptions.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// Runs the game in a window: real frame times into the engine, the world and screens drawn every frame,
// keyboard, mouse, touch and gamepad into the engine's input, sound, the ads' overlays, and --script with
// its screenshots. Returns the process exit status (1 when no window can be opened).
int RunDesktop(platform::Engine& engine, const RunOptions& options);

}  // namespace frontend
