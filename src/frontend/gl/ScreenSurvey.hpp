#pragma once
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

namespace frontend {

class AdOverlay;
class UiRenderer;

// What a player sees of the screens now, as the page's tests measure it against a finger and an eye:
// every control on screen (buttons, sliders, the joystick, an ad's close button) with the rectangle it is
// drawn in, the one a finger presses it in and whether a finger on its middle reaches it; every text
// (texts, button labels, an ad's words) with its letters' size, the block its lines take and the
// rectangle it must stay inside (the panel or button it sits on, else the screen). Lengths are points
// (CSS pixels in the browser) from the window's top-left; rectangles are [x, y, width, height].
nlohmann::json SurveyScreens(platform::Engine& engine, const UiRenderer& ui, const AdOverlay& ad, glm::vec2 windowPixels);

}  // namespace frontend
