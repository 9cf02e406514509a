#pragma once
#include <glm/glm.hpp>
#include <string>

#include "frontend/common/CanvasLayout.hpp"

namespace platform {
class Engine;
class Object;
class Button;
class Slider;
class Joystick;
class Widget;
}

namespace frontend {

// What a pointer at a point of the window lands on: the one rule for the window's mouse and fingers and a
// script's `press`. What is drawn last is met first (UiDrawList: canvases top first, within a canvas the
// last-drawn widget first, and the top popup over them all). A control (button, slider, joystick), a
// visible picture or panel, or a widget marked `catchesPointer` takes the pointer; a text takes it for the
// control it belongs to. A `popup` that shows takes every pointer that nothing drawn over it took, wherever
// it is on screen. The banner's band is the banner's.
// A control also answers around what is drawn of it, within its touch area (TouchRect), where nothing
// drawn over the point takes it.
struct PointerTarget {
    enum class Kind { World, Button, Slider, Joystick, Blocked, Banner };
    Kind kind = Kind::World;
    platform::Object* object = nullptr;  // the object whose widget took the pointer (Blocked and controls)
    platform::Button* button = nullptr;
    platform::Slider* slider = nullptr;
    platform::Joystick* joystick = nullptr;

    // Where a finger presses `control` (a button, slider or joystick) laid out by `layout`, in its canvas units.
    static glm::vec4 TouchRect(const CanvasLayout& layout, const platform::Widget& control);

    // `windowPixel` has its origin at the window's top-left.
    static PointerTarget At(platform::Engine& engine, glm::vec2 windowPixels, glm::vec2 windowPixel);

    // Whether a finger on the middle of `button` presses it. When not, `why` says what is in the way.
    static bool Reaches(platform::Engine& engine, platform::Button& button, glm::vec2 windowPixels, std::string& why);
};

}  // namespace frontend
