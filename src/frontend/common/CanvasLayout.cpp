#include "frontend/common/CanvasLayout.hpp"

#include <algorithm>

#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

CanvasLayout::CanvasLayout(glm::vec2 windowPixels, glm::vec2 reference) {
    window_ = glm::max(windowPixels, glm::vec2(1.0f));
    scale_ = std::min(window_.x / reference.x, window_.y / reference.y);
    extent_ = window_ / scale_;
}

glm::vec2 CanvasLayout::ToCanvas(glm::vec2 px) const { return {px.x / scale_, (window_.y - px.y) / scale_}; }

glm::vec2 CanvasLayout::ToWindow(glm::vec2 p) const { return {p.x * scale_, window_.y - p.y * scale_}; }

glm::vec4 CanvasLayout::RectOf(const platform::Widget& w) const {
    glm::vec4 parent{0.0f, 0.0f, extent_.x, extent_.y};
    for (platform::Object* p = w.GetObject().Parent(); p; p = p->Parent()) {
        if (auto* pw = p->Get<platform::Widget>()) {
            parent = RectOf(*pw);
            break;
        }
        if (p->Get<platform::Canvas>()) break;
    }
    glm::vec2 centre{parent.x + w.anchor.x * parent.z + w.offset.x, parent.y + w.anchor.y * parent.w + w.offset.y};
    return {centre.x - w.size.x / 2, centre.y - w.size.y / 2, w.size.x, w.size.y};
}

}  // namespace frontend
