#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Canvas;
class Engine;
class Object;
}

namespace frontend {

// What the screens' widgets are drawn as this frame, bottom first, worked out without GL: the objects of
// every visible canvas in drawing order, and the dim layer a popup lays over all that lies under it. The top
// popup (the last one the canvases' order reaches) is the one the player answers: it is drawn over every
// screen with the dim just under it, and a popup it covers keeps its panel under the dim but loses its texts
// and its buttons (faces and labels) while it is up, so that two panels never mix their words and no blank
// button face is left. The window
// and the page draw this list, and the pointer reads it top first (PointerTarget).
class UiDrawList {
public:
    struct Step {
        enum class Kind { Widgets, Dim };
        Kind kind = Kind::Widgets;
        platform::Canvas* canvas = nullptr;  // Widgets: the canvas whose layout they are drawn with
        platform::Object* object = nullptr;  // Widgets: the object whose widgets are drawn
        bool texts = true;                   // false: its texts and its button (face and label) are left out
    };
    // The colour of the dim layer, over the whole window.
    static constexpr glm::vec4 kDim{0.02f, 0.03f, 0.07f, 0.62f};

    static std::vector<Step> Build(platform::Engine& engine);
    // The object that is a popup (has a switched-on widget marked `popup`), `o` itself or its nearest
    // ancestor on its canvas; null when `o` is on no popup.
    static platform::Object* PopupOf(platform::Object& o);
    static bool IsPopup(const platform::Object& o);
};

}  // namespace frontend
