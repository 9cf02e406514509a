#pragma once
#include <string>

#include "frontend/common/RunOptions.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// Runs the game in a window: real frame times into the engine, the world and screens drawn every frame,
// keyboard, mouse, touch and gamepad into the engine's input, sound, the ads' overlays, and --script with
// its screenshots. Returns the process exit status (1 when no window can be opened).
int RunDesktop(platform::Engine& engine, const RunOptions& options);

// Tells a player who started the game from a desktop icon, and so sees no terminal, why it did not start:
// a message box with one button (nothing is shown where there is no display).
void ShowStartFailure(const std::string& text);

}  // namespace frontend
