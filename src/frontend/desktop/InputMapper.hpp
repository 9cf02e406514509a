#pragma once
#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <string>

#include "frontend/common/FrontendInput.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// Turns SDL events into the engine input the game reads, the same keys the headless script presses:
//   keyboard   the keys of KeyTable, by their SDL key names (W A S D and the arrows move, held)
//   mouse      the pointer (buttons, sliders, the joystick's thumb; a drag elsewhere turns the camera)
//   touch      each finger is a pointer of its own
//   gamepad    left stick -> joystick; the buttons KeyTable gives a gamepad button (A Space, X J, B K,
//              Y F, left shoulder T, right shoulder G, Back E, Start Escape, the d-pad the arrows)
// F11 and F3 are the window's own (full screen, statistics). The window losing focus, minimised or hidden
// tells the engine it is unfocused; focus gained again tells it it is back. Needs no window: events can be
// made by hand.
class InputMapper : public FrontendInput {
public:
    // What the window should do after an event.
    enum class Command { None, Quit, ToggleFullscreen, ToggleStats, OpenController, CloseController, Resized };

    // `windowPoints` is the window's size in SDL's mouse coordinates, `drawablePixels` its size in pixels
    // (they differ on high-DPI screens).
    void SetWindow(glm::vec2 windowPoints, glm::vec2 drawablePixels);
    Command Handle(const SDL_Event& event, platform::Engine& engine);

    // The engine key name of a keyboard key or a gamepad button; empty when the game has no use for it.
    static std::string KeyName(SDL_Keycode key);
    static std::string ButtonName(Uint8 controllerButton);

    static constexpr float kStickDeadZone = 0.2f;

private:
    glm::vec2 ToPixels(glm::vec2 points) const { return points * pixelsPerPoint_; }
    glm::vec2 windowPoints_{1280.0f, 720.0f};
    glm::vec2 drawable_{1280.0f, 720.0f};
    glm::vec2 pixelsPerPoint_{1.0f};
    glm::vec2 stick_{0.0f};
    bool stickDriving_ = false;  // the joystick input currently comes from the gamepad
};

}  // namespace frontend
