#pragma once
#include <glm/glm.hpp>

namespace platform {
class Widget;
class Canvas;
}

namespace frontend {

// How the 1920 x 1080 reference canvas sits in a window of any size. The canvas is scaled uniformly so that
// the reference fits, and widened (or heightened) to the window's shape, so anchors stay on the window's edges.
// Canvas units have their origin at the bottom-left, as the widgets and the engine's pointer use them.
class CanvasLayout {
public:
    CanvasLayout() = default;
    CanvasLayout(glm::vec2 windowPixels, glm::vec2 reference = {1920.0f, 1080.0f});

    float Scale() const { return scale_; }              // window pixels per canvas unit
    glm::vec2 Extent() const { return extent_; }        // the canvas in canvas units (>= reference)
    glm::vec2 WindowPixels() const { return window_; }

    // Window pixel (origin top-left, as windows and browsers report) to canvas units (origin bottom-left), and back.
    glm::vec2 ToCanvas(glm::vec2 windowPixel) const;
    glm::vec2 ToWindow(glm::vec2 canvasPoint) const;

    // A widget's rectangle (x, y of its bottom-left, width, height) in canvas units, laid out through its
    // parents up to its canvas, as Widget::CanvasRect does for the reference size.
    glm::vec4 RectOf(const platform::Widget& w) const;

private:
    glm::vec2 window_{1920.0f, 1080.0f};
    glm::vec2 extent_{1920.0f, 1080.0f};
    float scale_ = 1.0f;
};

// True when canvas point `p` lies inside rectangle `r` (x, y, width, height).
inline bool RectContains(const glm::vec4& r, glm::vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

}  // namespace frontend
