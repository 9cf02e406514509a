/*
 * Translates one SDL event at a time into engine input: keys and gamepad buttons end in Key, mouse
 * and fingers in pointer.Handle, the left stick in the engine's joystick. What concerns the window
 * or the controller device goes back to the caller as a Command, which has to carry it out.
 * Pointer positions are scaled with the sizes last given to SetWindow, so a resize has to be
 * followed by another call of it.
 */
#include "frontend/desktop/InputMapper.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/input/KeyTable.hpp"

namespace frontend {

// Each side is held to at least 1, so a window of size 0 cannot cause a division by zero. With
// 1280 x 720 points over 2560 x 1440 pixels the factor is 2, and a click at (100, 50) becomes
// pixel (200, 100).
void InputMapper::SetWindow(glm::vec2 points, glm::vec2 pixels) {
    windowPoints_ = glm::max(points, glm::vec2(1.0f));
    drawable_ = glm::max(pixels, glm::vec2(1.0f));
    pixelsPerPoint_ = drawable_ / windowPoints_;
    pointer.SetWindowSize(drawable_);
}

std::string InputMapper::KeyName(SDL_Keycode k) {
    if (k == SDLK_UNKNOWN) return {};
    const std::string_view sdl = SDL_GetKeyName(k);
    for (const auto& key : platform::KeyTable::All())
        if (sdl == key.sdl) return key.name;
    return {};
}

std::string InputMapper::ButtonName(Uint8 b) {
    const char* pad = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
    if (!pad) return {};
    // Entries with an empty pad name have no gamepad button and are passed over.
    for (const auto& key : platform::KeyTable::All())
        if (*key.pad && std::string_view(pad) == key.pad) return key.name;
    return {};
}

InputMapper::Command InputMapper::Handle(const SDL_Event& ev, platform::Engine& e) {
    auto& in = e.input;
    switch (ev.type) {
        case SDL_QUIT:
            return Command::Quit;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED)
                return Command::Resized;
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // Keys and pointers let go while another window has the keyboard.
                ReleaseAll(e);
                e.SetFocused(false);
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e.SetFocused(true);
            return Command::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            // Key repeats must not toggle, or holding F11 would flip the window back and forth.
            if (down && !ev.key.repeat) {
                if (ev.key.keysym.sym == SDLK_F11) return Command::ToggleFullscreen;
                if (ev.key.keysym.sym == SDLK_F3) return Command::ToggleStats;
            }
            std::string name = KeyName(ev.key.keysym.sym);
            if (!name.empty()) Key(e, name, down, ev.key.repeat != 0);
            return Command::None;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them are ignored.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return Command::None;
            pointer.Handle(e, -1, ev.type == SDL_MOUSEBUTTONDOWN ? WidgetPointer::Phase::Down : WidgetPointer::Phase::Up,
                           ToPixels({float(ev.button.x), float(ev.button.y)}));
            return Command::None;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return Command::None;
            pointer.Handle(e, -1, WidgetPointer::Phase::Move, ToPixels({float(ev.motion.x), float(ev.motion.y)}));
            return Command::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            auto phase = ev.type == SDL_FINGERDOWN ? WidgetPointer::Phase::Down
                         : ev.type == SDL_FINGERUP ? WidgetPointer::Phase::Up
                                                   : WidgetPointer::Phase::Move;
            // Finger ids are small numbers per touch device; keep them apart from the mouse (-1).
            int64_t id = int64_t(ev.tfinger.fingerId & 0xffffff) + 1;
            // SDL gives finger positions as fractions of the window, not as points, so they are
            // multiplied by the pixel size and skip ToPixels: (0.5, 0.5) on 2560 x 1440 is pixel
            // (1280, 720).
            pointer.Handle(e, id, phase, glm::vec2(ev.tfinger.x, ev.tfinger.y) * drawable_);
            return Command::None;
        }
        case SDL_CONTROLLERAXISMOTION: {
            float v = ev.caxis.value / 32767.0f;
            // The axis runs from -32768 to 32767, so its lowest value divides to just below -1.
            v = std::fmax(-1.0f, std::fmin(1.0f, v));
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = v;
            else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -v;  // SDL's y grows downwards
            else return Command::None;
            // An event carries one axis only, so stick_ remembers both and the vector is rebuilt
            // from it each time. (0.1, 0.1) has length 0.14 and counts as rest; (1, 1) has length
            // 1.41 and is scaled to (0.71, 0.71). Lengths from 0.2 to 1 pass unchanged.
            glm::vec2 s = stick_;
            float len = glm::length(s);
            if (len < kStickDeadZone) s = {0.0f, 0.0f};
            else if (len > 1.0f) s /= len;
            if (keysBlocked) s = {0.0f, 0.0f};
            if (s != glm::vec2(0.0f)) {
                in.joystick = s;
                // The flag lets a resting stick write its zero just once, when it lets go. Without
                // it the small jitter of an idle stick would keep clearing a joystick that the
                // pointer is holding.
                stickDriving_ = true;
            } else if (stickDriving_) {
                in.joystick = {0.0f, 0.0f};
                stickDriving_ = false;
            }
            return Command::None;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            std::string name = ButtonName(ev.cbutton.button);
            if (!name.empty()) Key(e, name, ev.type == SDL_CONTROLLERBUTTONDOWN, false);
            return Command::None;
        }
        case SDL_CONTROLLERDEVICEADDED:
            return Command::OpenController;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The joystick would keep its last direction if an unplugged stick sent no centring
            // event, so it is released here. stick_ is cleared as well, or the next controller's
            // first axis would be combined with the old one's other axis.
            if (stickDriving_) {
                in.joystick = {0.0f, 0.0f};
                stickDriving_ = false;
            }
            stick_ = {0.0f, 0.0f};
            return Command::CloseController;
        default:
            return Command::None;
    }
}

}  // namespace frontend
