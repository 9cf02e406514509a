#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/headless/RunOptions.hpp"

namespace platform {
class Engine;
}

namespace app {

// Writes events as JSON Lines, flushed line by line so that a crash keeps what came before.
class EventWriter {
public:
    bool Open(const std::string& path);
    ~EventWriter();
    void Write(const std::string& line);

private:
    std::FILE* file_ = nullptr;
    bool own_ = false;
};

// Wires an engine for a run: settings, preferences, scenes, event log, and the first scene.
// Returns 0 when the first scene is up, or the exit status to end with.
int SetUpGame(platform::Engine& engine, const frontend::RunOptions& options, EventWriter* events);

}  // namespace app
