#pragma once
#include <memory>
#include <string>

#include "frontend/common/EventWriter.hpp"
#include "frontend/common/RunOptions.hpp"

namespace platform {
class Engine;
}

namespace app {

// Wires an engine for a run: settings, preferences, scenes, event log, and the first scene.
// Returns 0 when the first scene is up, or the exit status to end with.
// The exit status of a copy that found its data folder in use by another copy.
inline constexpr int kFolderInUse = 3;

int SetUpGame(platform::Engine& engine, const frontend::RunOptions& options, frontend::EventWriter* events);

}  // namespace app
