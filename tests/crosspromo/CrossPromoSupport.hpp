#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Engine.hpp"

namespace crosspromo_test {

constexpr float kFrame = 1.0f / 60.0f;

// Runs frames, pausing a moment of real time after each so the web worker gets on, until `done` holds or a
// generous real-time limit is spent. Returns whether `done` held.
inline bool RunFramesUntil(platform::Engine& e, const std::function<bool()>& done, double limitSeconds = 20.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        e.Frame(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace crosspromo_test
