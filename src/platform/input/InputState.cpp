/*
 * Presses gather in a queue, and BeginFrame makes that queue the set of keys that count as down
 * for a single frame.
 */
#include "platform/input/InputState.hpp"

namespace platform {

void InputState::SetHeld(std::string_view key, bool held) {
    std::string k(key);
    if (held) {
        // A key already held is not queued again, so repeated reports of it make no new press.
        if (!held_.count(k)) queued_.insert(k);
        held_.insert(k);
    } else {
        // The queued press stays, so a tap shorter than a frame still registers.
        held_.erase(k);
    }
}

void InputState::Clear() {
    queued_.clear();
    down_.clear();
    held_.clear();
    joystick = {0, 0};
    pointerDelta = lookDelta = {0, 0};
    pointerHeld = false;
}

void InputState::BeginFrame() {
    down_.swap(queued_);
    queued_.clear();
}

glm::vec2 InputState::KeyAxis() const {
    glm::vec2 a{0.0f};
    if (KeyHeld("D") || KeyHeld("Right")) a.x += 1;
    if (KeyHeld("A") || KeyHeld("Left")) a.x -= 1;
    if (KeyHeld("W") || KeyHeld("Up")) a.y += 1;
    if (KeyHeld("S") || KeyHeld("Down")) a.y -= 1;
    return a;
}

}  // namespace platform
