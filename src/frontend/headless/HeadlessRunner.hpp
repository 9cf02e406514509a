#pragma once
#include "frontend/common/RunOptions.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// Runs the game without a window: frames of exactly 1/60 s until the script ends, the frame or time
// limit is reached, the game quits or fails. Returns the process exit status.
int RunHeadless(platform::Engine& engine, const RunOptions& options);

}  // namespace frontend
