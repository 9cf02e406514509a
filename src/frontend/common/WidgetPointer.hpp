#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "frontend/common/CanvasLayout.hpp"
#include "platform/core/Ref.hpp"

namespace platform {
class Engine;
class Button;
class Slider;
class Joystick;
}

namespace frontend {

// What pointers (the mouse, each finger) do to the widgets on screen. A pointer that goes down on a widget
// keeps it until it goes up: a button shows its pressed look while the pointer is over it and is pressed
// when the pointer goes up over it; a slider follows the pointer; the joystick's thumb follows it and its
// deflection becomes the engine's joystick input. A pointer that goes down on no widget turns the world
// (the engine's look delta). What a pointer lands on is PointerTarget's rule: panels, popups and the
// banner swallow it.
class WidgetPointer {
public:
    enum class Phase { Down, Move, Up };

    // Positions are window pixels, origin top-left.
    void Handle(platform::Engine& engine, int64_t pointerId, Phase phase, glm::vec2 windowPixel);
    void SetWindowSize(glm::vec2 pixels) { window_ = pixels; }
    // Lets go of every pointer (the window lost focus, an overlay opened).
    void ReleaseAll(platform::Engine& engine);
    bool AnyDown() const { return !captures_.empty(); }

    // A modal layer above the widgets (the ad overlays): when set and it returns true for a pointer going
    // down, that pointer belongs to it; its moves and release go to it too. Points are reference canvas units.
    std::function<bool(Phase, glm::vec2)> overlay;
    // A pointer pressed the button whose object is named so (the session recorder writes it down).
    std::function<void(const std::string& name)> onPress;

private:
    enum class Kind { Button, Slider, Joystick, World, Blocked, Overlay };
    struct Capture {
        Kind kind = Kind::World;
        platform::Ref<platform::Button> button;
        platform::Ref<platform::Slider> slider;
        platform::Ref<platform::Joystick> joystick;
        glm::vec2 last{0.0f};  // reference canvas units
    };
    Capture HitTest(platform::Engine& engine, glm::vec2 windowPixel) const;
    void Drag(platform::Engine& engine, Capture& c, glm::vec2 windowPixel, Phase phase);

    glm::vec2 window_{1280.0f, 720.0f};
    std::map<int64_t, Capture> captures_;
};

}  // namespace frontend
