#pragma once
#include <glm/glm.hpp>

#include "platform/ui/ScreenInsets.hpp"

namespace platform {
class Widget;
class Canvas;
class Engine;
}

namespace frontend {

// How the 1920 x 1080 reference canvas sits in a window of any size. The canvas fills the window less its
// insets (the device's safe area, the banner): it is scaled uniformly so that the reference fits, and
// widened (or heightened) to the area's shape, so anchors stay on the area's edges. Canvas units have their
// origin at the area's bottom-left, as the widgets and the engine's pointer use them.
class CanvasLayout {
public:
    CanvasLayout() = default;
    CanvasLayout(glm::vec2 windowPixels, glm::vec2 reference = {1920.0f, 1080.0f}, platform::ScreenInsets insets = {},
                 float pixelsPerPoint = 1.0f);

    // The smallest area a finger can be trusted to hit (about 9 mm on a phone), and the smallest letters a
    // player reads at arm's length, in points.
    static constexpr float kTouchPoints = 48.0f;
    static constexpr float kTextPoints = 14.0f;

    // The layout every screen of the game uses: inside the device's safe area and, while the banner
    // shows, below it. Windows, scripts and tests all take it from here.
    static CanvasLayout ForScreens(const platform::Engine& engine, glm::vec2 windowPixels,
                                   glm::vec2 reference = {1920.0f, 1080.0f});
    // The layout `widget` is drawn and pointed at with: its canvas's ForScreens (the plain reference size
    // for a widget on no canvas).
    static CanvasLayout ForWidget(const platform::Engine& engine, const platform::Widget& widget, glm::vec2 windowPixels);
    // The whole window (the ad overlays), at the engine's point size.
    static CanvasLayout ForWindow(const platform::Engine& engine, glm::vec2 windowPixels);
    // Inside the device's safe area only: where the banner itself sits, at the top.
    static CanvasLayout ForDevice(const platform::Engine& engine, glm::vec2 windowPixels);
    // The insets ForScreens keeps clear, in window pixels.
    static platform::ScreenInsets ScreenInsetsOf(const platform::Engine& engine, glm::vec2 windowPixels);
    // The banner's band in canvas units of ForDevice (x, y of its bottom-left, width, height); zero height
    // when no banner shows.
    static glm::vec4 BannerRect(const platform::Engine& engine, glm::vec2 windowPixels);

    float Scale() const { return scale_; }              // window pixels per canvas unit
    glm::vec2 Extent() const { return extent_; }        // the canvas in canvas units (>= reference)
    glm::vec2 WindowPixels() const { return window_; }
    float PixelsPerPoint() const { return pixelsPerPoint_; }
    // A length in points as canvas units.
    float Points(float points) const { return points * pixelsPerPoint_ / scale_; }

    // Window pixel (origin top-left, as windows and browsers report) to canvas units (origin bottom-left), and back.
    glm::vec2 ToCanvas(glm::vec2 windowPixel) const;
    glm::vec2 ToWindow(glm::vec2 canvasPoint) const;
    // A canvas rectangle in drawing pixels (origin at the window's bottom-left, as GL draws).
    glm::vec4 ToPixels(glm::vec4 canvasRect) const;

    // A widget's rectangle (x, y of its bottom-left, width, height) in canvas units, laid out through its
    // parents up to its canvas, as Widget::CanvasRect does for the reference size. A backdrop (a widget on
    // the canvas itself at least as large as the reference) covers the whole canvas, whatever its shape.
    glm::vec4 RectOf(const platform::Widget& w) const;
    // Where a finger presses a control drawn at `drawn`: the drawn rectangle grown about its middle to at
    // least kTouchPoints each way, then moved inside the canvas where it would stick out (a button at the
    // screen's edge keeps its whole area on screen).
    glm::vec4 TouchRect(glm::vec4 drawn) const;

private:
    glm::vec2 window_{1920.0f, 1080.0f};
    glm::vec2 reference_{1920.0f, 1080.0f};
    glm::vec2 extent_{1920.0f, 1080.0f};
    glm::vec2 origin_{0.0f};  // the area's bottom-left in drawing pixels
    float scale_ = 1.0f;
    float pixelsPerPoint_ = 1.0f;
};

// How far canvas point `p` is from rectangle `r` (0 inside).
float RectDistance(const glm::vec4& r, glm::vec2 p);

// True when canvas point `p` lies inside rectangle `r` (x, y, width, height).
inline bool RectContains(const glm::vec4& r, glm::vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

}  // namespace frontend
