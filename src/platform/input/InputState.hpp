#pragma once
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <string_view>

namespace platform {

// What the player is doing this frame. Frontends (window, headless script) feed it; the game reads it.
// Keys go by KeyTable's names.
class InputState {
public:
    // Feeding (frontends). A press shows as "went down" in the next frame.
    void Press(std::string_view key) { queued_.insert(std::string(key)); }
    void SetHeld(std::string_view key, bool held);
    // Every held key lets go (the window lost focus, an ad opened).
    void ReleaseKeys() { held_.clear(); }
    void Clear();

    // Reading (game).
    bool KeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool KeyHeld(std::string_view key) const { return held_.count(std::string(key)) > 0 || KeyDown(key); }
    // Movement axis from WASD / arrows: x right, y forward, each -1..1.
    glm::vec2 KeyAxis() const;

    // The on-screen joystick (or a gamepad's left stick): deflection -1..1 per axis.
    glm::vec2 joystick{0.0f};
    // Pointer in reference canvas units (1920 x 1080, origin bottom-left), and its drag this frame.
    glm::vec2 pointer{0.0f};
    glm::vec2 pointerDelta{0.0f};
    bool pointerHeld = false;
    // A pointer drag that belongs to the world (not to a widget): the follow camera turns with it.
    glm::vec2 lookDelta{0.0f};

    // Called by the engine at the start of every frame.
    void BeginFrame();

    // What has been fed for the coming frame (the session recorder reads it): presses and held keys.
    const std::set<std::string>& Queued() const { return queued_; }
    const std::set<std::string>& Held() const { return held_; }

private:
    std::set<std::string> queued_, down_, held_;
};

}  // namespace platform
