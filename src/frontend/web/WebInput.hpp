#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "frontend/common/FrontendInput.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// The page's touches, mouse and keys as the game's input, the same as on the desktop:
//   touch      each finger is a pointer of its own, told apart by its identifier (one on the joystick while
//              another presses "Punch")
//   mouse      the left button is one more pointer
//   keyboard   the keys of KeyTable, by their KeyboardEvent.code (W A S D and the arrows move, held)
// The canvas keeps its touches from the browser (no scrolling, zooming or long-press menu).
class WebInput : public FrontendInput {
public:
    explicit WebInput(platform::Engine& engine);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The canvas's drawing buffer in pixels and canvas pixels per CSS pixel.
    void SetCanvas(glm::ivec2 pixels, double pixelRatio);

    // Heard at the end of every tap, click or key release: the moments a browser lets a page start sound
    // and go full screen.
    std::function<void()> onGesture;

    // Engine side of the page's event callbacks (public for them).
    void Pointer(long long id, WidgetPointer::Phase phase, double cssX, double cssY);
    bool KeyCode(const std::string& code, bool down, bool repeat);
    void Gesture();

private:
    platform::Engine& engine_;
    double ratio_ = 1.0;
};

}  // namespace frontend
