/*
 * Converts between window pixels and a scaled canvas, and places widgets on it. The For...
 * functions differ only in the insets and reference they hand to the constructor, which fixes
 * scale, extent and origin for all later conversions. Pointer positions count y from the window's
 * top, while canvas and drawing positions count it from the bottom.
 */
#include "frontend/common/CanvasLayout.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

CanvasLayout::CanvasLayout(glm::vec2 windowPixels, glm::vec2 reference, platform::ScreenInsets in, float pixelsPerPoint) {
    pixelsPerPoint_ = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    window_ = glm::max(windowPixels, glm::vec2(1.0f));
    reference_ = reference;
    origin_ = {in.left, in.bottom};
    // At least one pixel is kept, so the scale never reaches zero through oversized insets. A 2400
    // x 1080 window with a left inset of 100 leaves 2300 x 1080: the scale is min(1.198, 1) = 1
    // and the extent 2300 x 1080.
    glm::vec2 area = glm::max(window_ - glm::vec2(in.left + in.right, in.top + in.bottom), glm::vec2(1.0f));
    scale_ = std::min(area.x / reference.x, area.y / reference.y);
    extent_ = area / scale_;
}

platform::ScreenInsets CanvasLayout::ScreenInsetsOf(const platform::Engine& e, glm::vec2 window) {
    platform::ScreenInsets in = e.safeArea;
    // The banner's height is in ForDevice units, so 100 units at scale 0.5 add 50 pixels.
    // ForScreens can't supply the scale, as it calls this function itself.
    in.top += BannerRect(e, window).w * ForDevice(e, window).Scale();
    return in;
}

CanvasLayout CanvasLayout::ForScreens(const platform::Engine& e, glm::vec2 window, glm::vec2 reference) {
    return CanvasLayout(window, reference, ScreenInsetsOf(e, window), e.pixelsPerPoint);
}

CanvasLayout CanvasLayout::ForWindow(const platform::Engine& e, glm::vec2 window) {
    return CanvasLayout(window, {1920.0f, 1080.0f}, {}, e.pixelsPerPoint);
}

CanvasLayout CanvasLayout::ForWidget(const platform::Engine& e, const platform::Widget& w, glm::vec2 window) {
    auto* canvas = w.GetObject().GetInParents<platform::Canvas>();
    return ForScreens(e, window, canvas ? canvas->referenceSize : glm::vec2(1920.0f, 1080.0f));
}

CanvasLayout CanvasLayout::ForDevice(const platform::Engine& e, glm::vec2 window) {
    return CanvasLayout(window, {1920.0f, 1080.0f}, e.safeArea, e.pixelsPerPoint);
}

glm::vec4 CanvasLayout::BannerRect(const platform::Engine& e, glm::vec2 window) {
    const platform::Ads* ads = e.FindAttached<platform::Ads>();  // none made yet: no banner shown
    float h = ads ? ads->BannerHeight() : 0.0f;
    glm::vec2 ext = ForDevice(e, window).Extent();
    return {0.0f, ext.y - h, ext.x, h};
}

glm::vec2 CanvasLayout::ToCanvas(glm::vec2 px) const {
    // origin_.y is measured from the bottom: in a window 1080 high with a bottom inset of 80 and
    // scale 1, pixel y 1000 is canvas y 0.
    return {(px.x - origin_.x) / scale_, (window_.y - origin_.y - px.y) / scale_};
}

glm::vec2 CanvasLayout::ToWindow(glm::vec2 p) const {
    return {origin_.x + p.x * scale_, window_.y - origin_.y - p.y * scale_};
}

glm::vec4 CanvasLayout::ToPixels(glm::vec4 r) const {
    return {origin_.x + r.x * scale_, origin_.y + r.y * scale_, r.z * scale_, r.w * scale_};
}

glm::vec4 CanvasLayout::RectOf(const platform::Widget& w) const {
    glm::vec4 parent{0.0f, 0.0f, extent_.x, extent_.y};
    bool onCanvas = true;
    // The nearest ancestor with a widget is the parent rectangle, found by recursion; ancestors
    // without one are skipped.
    for (platform::Object* p = w.GetObject().Parent(); p; p = p->Parent()) {
        if (auto* pw = p->Get<platform::Widget>()) {
            parent = RectOf(*pw);
            onCanvas = false;
            break;
        }
        if (p->Get<platform::Canvas>()) break;
    }
    if (onCanvas && w.size.x >= reference_.x && w.size.y >= reference_.y) return parent;
    // The anchor is a fraction of the parent and places the widget's middle: anchor 0.5 in a width
    // of 1920 with offset 100 gives 1060, so a width of 200 starts at 960.
    glm::vec2 centre{parent.x + w.anchor.x * parent.z + w.offset.x, parent.y + w.anchor.y * parent.w + w.offset.y};
    return {centre.x - w.size.x / 2, centre.y - w.size.y / 2, w.size.x, w.size.y};
}

glm::vec4 CanvasLayout::TouchRect(glm::vec4 r) const {
    float least = Points(kTouchPoints);
    for (int axis = 0; axis < 2; ++axis) {
        float& at = axis == 0 ? r.x : r.y;
        float& size = axis == 0 ? r.z : r.w;
        if (size < least) {
            at -= (least - size) / 2;
            size = least;
        }
        float room = extent_[axis];
        // A control larger than the canvas is left where it is, since std::clamp needs its upper
        // bound not to fall below zero.
        if (size <= room) at = std::clamp(at, 0.0f, room - size);
    }
    return r;
}

float RectDistance(const glm::vec4& r, glm::vec2 p) {
    // On each axis at most one difference is positive, and inside both drop to zero. A point 30
    // right of and 40 above the rectangle is 50 away.
    glm::vec2 d = glm::max(glm::max(glm::vec2(r.x, r.y) - p, p - glm::vec2(r.x + r.z, r.y + r.w)), glm::vec2(0.0f));
    return glm::length(d);
}

}  // namespace frontend
