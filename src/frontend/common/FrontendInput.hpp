#pragma once
#include <string>

#include "frontend/common/WidgetPointer.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// What every frontend's input mapping holds between its platform's events and the engine: the pointers
// (mouse, fingers) over the widgets, and the keys' gate while an ad overlay is modal. The desktop's SDL
// mapping and the page's browser mapping both feed the game through it.
class FrontendInput {
public:
    // A key of the game (engine name) going down or up. While keys are blocked only letting go passes, and
    // Escape going down is kept for the overlay (it closes the ad); a key repeat is never a new press.
    void Key(platform::Engine& engine, const std::string& name, bool down, bool repeat);
    // Lets go of every pointer and every held key (the window lost focus, an overlay opened).
    void ReleaseAll(platform::Engine& engine);

    bool keysBlocked = false;
    bool escapeWhileBlocked = false;
    WidgetPointer pointer;
};

}  // namespace frontend
