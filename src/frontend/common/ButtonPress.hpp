#pragma once
#include <glm/glm.hpp>
#include <string>

namespace platform {
class Engine;
class Button;
}

namespace frontend {

// Pressing a button by its object's name, the one way the script's `press`, the built-in player, the
// random-play soak and the key shortcuts do it: the button must be the only active, interactable one of that
// name, and a finger on its middle must reach it (PointerTarget's rule: a popup, a lock or the banner over it
// keeps it from being pressed). Whatever a recorded session pressed can then be pressed again on playback.
class ButtonPress {
public:
    // The screen a finger presses on when no window is there to ask (scripts, the built-in player, keys).
    static constexpr glm::vec2 kScreen{1920.0f, 1080.0f};

    // The one button named `name` that a finger could press now; null with `why` set when there is none.
    static platform::Button* Find(platform::Engine& engine, const std::string& name, std::string& why);
    // Presses it; false with `why` set when it cannot be pressed.
    static bool ByName(platform::Engine& engine, const std::string& name, std::string& why);
    // Whether a finger on the middle of `button` presses it now; `why` says what is in the way when not.
    static bool Reachable(platform::Engine& engine, platform::Button& button, std::string& why);
    // Makes the engine's key shortcuts obey the same rule: a key presses its button only where a tap could.
    static void GuardShortcuts(platform::Engine& engine);
};

}  // namespace frontend
