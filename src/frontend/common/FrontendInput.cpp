#include "frontend/common/FrontendInput.hpp"

#include "platform/core/Engine.hpp"

namespace frontend {

void FrontendInput::Key(platform::Engine& e, const std::string& name, bool down, bool repeat) {
    if (keysBlocked) {
        if (down && !repeat && name == "Escape") escapeWhileBlocked = true;
        if (!down) e.input.SetHeld(name, false);
        return;
    }
    if (down && repeat) return;
    e.input.SetHeld(name, down);  // going down also shows as a press in the next frame
}

void FrontendInput::ReleaseAll(platform::Engine& e) {
    pointer.ReleaseAll(e);
    e.input.ReleaseKeys();
}

}  // namespace frontend
