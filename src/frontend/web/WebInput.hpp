#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "frontend/common/WidgetPointer.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// The page's touches, mouse and keys as the game's input, the same as on the desktop:
//   touch      each finger is a pointer of its own, told apart by its identifier (one on the joystick while
//              another presses "Punch")
//   mouse      the left button is one more pointer
//   keyboard   W A S D and the arrows move (held), Space jumps, J punch, K kick, F fireball, T storm,
//              G high speed, Escape pauses
// The canvas keeps its touches from the browser (no scrolling, zooming or long-press menu).
class WebInput {
public:
    explicit WebInput(platform::Engine& engine);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The canvas's drawing buffer in pixels and canvas pixels per CSS pixel.
    void SetCanvas(glm::ivec2 pixels, double pixelRatio);
    // Lets go of every finger, the mouse and the keys (the page was hidden, an overlay opened).
    void ReleaseAll();


    // Keys are not passed on while a modal overlay (an ad) is up; pointers go to the overlay.
    bool keysBlocked = false;
    bool escapeWhileBlocked = false;
    // Heard at the end of every tap, click or key release: the moments a browser lets a page start sound
    // and go full screen.
    std::function<void()> onGesture;

    WidgetPointer pointer;

    // Engine side of the page's event callbacks (public for them).
    void Pointer(long long id, WidgetPointer::Phase phase, double cssX, double cssY);
    bool Key(const std::string& code, bool down, bool repeat);
    void Gesture();

private:
    platform::Engine& engine_;
    double ratio_ = 1.0;
};

}  // namespace frontend
