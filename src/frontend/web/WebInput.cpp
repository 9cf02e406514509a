/*
 * Turns browser events into the game's input. The callbacks registered by Listen receive the
 * WebInput as their user pointer and call its Pointer, KeyCode and Gesture. Pointer scales
 * positions to canvas pixels, and KeyCode translates browser key codes to the engine's names.
 * SetCanvas should follow each change of size or pixel ratio, since later positions depend on it.
 */
#include "frontend/web/WebInput.hpp"

#include <emscripten/html5.h>

#include "platform/core/Engine.hpp"
#include "platform/input/KeyTable.hpp"

namespace frontend {

namespace {

const char* const kCanvas = "#canvas";

// Touch identifiers are small numbers from 0; kept apart from the mouse (-1).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* ev, void* user) {
    auto* in = static_cast<WebInput*>(user);
    // A cancelled touch falls through to Up as well, so no finger stays pressed.
    WidgetPointer::Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? WidgetPointer::Phase::Down
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WidgetPointer::Phase::Move
                                                                      : WidgetPointer::Phase::Up;
    for (int i = 0; i < ev->numTouches; ++i) {
        const EmscriptenTouchPoint& t = ev->touches[i];
        // The event also lists fingers that did not change; passing them on would repeat their
        // phase.
        if (!t.isChanged) continue;
        in->Pointer((long long)t.identifier + 1, phase, double(t.targetX), double(t.targetY));
    }
    // After the pointers, so the release is handled first. A cancelled touch is not counted as a
    // gesture.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) in->Gesture();
    return EM_TRUE;  // the browser does nothing with the game's touches (and makes no mouse copies of them)
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* ev, void* user) {
    auto* in = static_cast<WebInput*>(user);
    // Only the left button presses and releases; moves pass whatever the button field says.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && ev->button != 0) return EM_FALSE;
    WidgetPointer::Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WidgetPointer::Phase::Down
                                 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WidgetPointer::Phase::Move
                                                                      : WidgetPointer::Phase::Up;
    in->Pointer(-1, phase, double(ev->targetX), double(ev->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) in->Gesture();
    return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* ev, void* user) {
    auto* in = static_cast<WebInput*>(user);
    bool used = in->KeyCode(ev->code, type == EMSCRIPTEN_EVENT_KEYDOWN, ev->repeat);
    // Any key's release counts as a gesture, even one the game has no name for.
    if (type == EMSCRIPTEN_EVENT_KEYUP) in->Gesture();
    return used;
}

// Hands the canvas's touches and mouse and the window's keys to `in`, or takes them back with null.
void Listen(WebInput* in) {
    // A null callback removes the handler. The handlers belong to the one canvas and window, so a
    // new listener replaces the one before it.
    auto touch = in ? OnTouch : nullptr;
    auto mouse = in ? OnMouse : nullptr;
    auto key = in ? OnKey : nullptr;
    emscripten_set_touchstart_callback(kCanvas, in, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, in, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, in, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, in, EM_TRUE, touch);
    emscripten_set_mousedown_callback(kCanvas, in, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(kCanvas, in, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(kCanvas, in, EM_TRUE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_TRUE, key);
}

}  // namespace

WebInput::WebInput(platform::Engine& engine) : engine_(engine) { Listen(this); }

// The browser holds a plain pointer to this object, so the handlers must go before it does.
WebInput::~WebInput() { Listen(nullptr); }

void WebInput::SetCanvas(glm::ivec2 pixels, double pixelRatio) {
    // A ratio that is not positive counts as 1, and the window size is kept to at least 1 by 1.
    ratio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
    pointer.SetWindowSize(glm::max(glm::vec2(pixels), glm::vec2(1.0f)));
}

void WebInput::Pointer(long long id, WidgetPointer::Phase phase, double cssX, double cssY) {
    // Events come in CSS pixels: 100 at a ratio of 2 becomes 200 canvas pixels.
    pointer.Handle(engine_, id, phase, glm::vec2(float(cssX * ratio_), float(cssY * ratio_)));
}

bool WebInput::KeyCode(const std::string& code, bool down, bool repeat) {
    std::string name = platform::KeyTable::FromWebCode(code);
    // False leaves the key to the browser, so its own shortcuts keep working.
    if (name.empty()) return false;
    Key(engine_, name, down, repeat);
    return true;
}

void WebInput::Gesture() {
    // Runs inside the browser's event handler, where browsers allow a page to start sound; it may
    // be left unset.
    if (onGesture) onGesture();
}

}  // namespace frontend
