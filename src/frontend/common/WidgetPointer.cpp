#include "frontend/common/WidgetPointer.hpp"

#include <algorithm>
#include <vector>

#include "frontend/common/WidgetWalk.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using platform::Object;

namespace {

// The widget that answers a pointer on `o`: a control on the object itself or on its nearest ancestor.
template <class T>
T* ControlOf(Object& o) {
    for (Object* p = &o; p; p = p->Parent()) {
        if (auto* t = p->Get<T>(); t && t->Enabled()) return t;
        if (p->Get<platform::Canvas>()) break;
    }
    return nullptr;
}

CanvasLayout LayoutFor(const platform::Canvas& c, glm::vec2 window) { return CanvasLayout(window, c.referenceSize); }

}  // namespace

WidgetPointer::Capture WidgetPointer::HitTest(platform::Engine& e, glm::vec2 px) const {
    auto canvases = VisibleCanvases(e);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        CanvasLayout layout = LayoutFor(**it, window_);
        glm::vec2 p = layout.ToCanvas(px);
        std::vector<Object*> order;
        VisitInDrawOrder(**it, [&](Object& o) { order.push_back(&o); });
        for (auto o = order.rbegin(); o != order.rend(); ++o) {
            bool takes = false, panel = false;
            for (auto& comp : (*o)->Components()) {
                auto* w = dynamic_cast<platform::Widget*>(comp.get());
                if (!w || !w->Enabled() || !RectContains(layout.RectOf(*w), p)) continue;
                if (dynamic_cast<platform::Button*>(w) || dynamic_cast<platform::Slider*>(w) ||
                    dynamic_cast<platform::Joystick*>(w))
                    takes = true;
                else if (auto* img = dynamic_cast<platform::Image*>(w); img && img->color.a > 0.01f)
                    panel = true;
                else if (dynamic_cast<platform::Text*>(w))
                    takes = takes || ControlOf<platform::Button>(**o) || ControlOf<platform::Slider>(**o);
            }
            if (!takes && !panel) continue;
            Capture c;
            if (auto* b = ControlOf<platform::Button>(**o)) {
                c.kind = Kind::Button;
                c.button = b;
            } else if (auto* s = ControlOf<platform::Slider>(**o)) {
                c.kind = Kind::Slider;
                c.slider = s;
            } else if (auto* j = ControlOf<platform::Joystick>(**o)) {
                c.kind = Kind::Joystick;
                c.joystick = j;
            } else {
                c.kind = Kind::Blocked;
            }
            return c;
        }
    }
    return Capture{};
}

void WidgetPointer::Drag(platform::Engine& e, Capture& c, glm::vec2 px, Phase phase) {
    switch (c.kind) {
        case Kind::Button: {
            platform::Button* b = c.button.Get();
            if (!b) break;
            CanvasLayout layout(window_, glm::vec2(1920.0f, 1080.0f));
            if (auto* cv = b->GetObject().GetInParents<platform::Canvas>()) layout = LayoutFor(*cv, window_);
            bool over = RectContains(layout.RectOf(*b), layout.ToCanvas(px));
            b->pressedLook = phase != Phase::Up && over && b->interactable && b->IsActiveAndEnabled();
            if (phase == Phase::Up && over) {
                std::string name = b->GetObject().name;  // the press may reload the scene
                if (b->Press() && onPress) onPress(name);
            }
            break;
        }
        case Kind::Slider: {
            platform::Slider* s = c.slider.Get();
            if (!s || !s->IsActiveAndEnabled()) break;
            CanvasLayout layout(window_, glm::vec2(1920.0f, 1080.0f));
            if (auto* cv = s->GetObject().GetInParents<platform::Canvas>()) layout = LayoutFor(*cv, window_);
            glm::vec4 r = layout.RectOf(*s);
            float t = r.z > 0 ? std::clamp((layout.ToCanvas(px).x - r.x) / r.z, 0.0f, 1.0f) : 0.0f;
            s->SetValue(s->minValue + t * (s->maxValue - s->minValue));
            break;
        }
        case Kind::Joystick: {
            platform::Joystick* j = c.joystick.Get();
            if (!j || phase == Phase::Up || !j->IsActiveAndEnabled()) {
                e.input.joystick = {0.0f, 0.0f};
                break;
            }
            CanvasLayout layout(window_, glm::vec2(1920.0f, 1080.0f));
            if (auto* cv = j->GetObject().GetInParents<platform::Canvas>()) layout = LayoutFor(*cv, window_);
            glm::vec4 r = layout.RectOf(*j);
            glm::vec2 centre{r.x + r.z / 2, r.y + r.w / 2};
            glm::vec2 d = (layout.ToCanvas(px) - centre) / glm::max(glm::vec2(r.z, r.w) * 0.5f, glm::vec2(1.0f));
            if (float len = glm::length(d); len > 1.0f) d /= len;
            e.input.joystick = d;
            break;
        }
        default:
            break;
    }
}

void WidgetPointer::Handle(platform::Engine& e, int64_t id, Phase phase, glm::vec2 px) {
    CanvasLayout reference(window_);
    glm::vec2 p = reference.ToCanvas(px);
    auto& in = e.input;
    if (phase == Phase::Down) {
        Capture c;
        if (overlay && overlay(Phase::Down, p)) c.kind = Kind::Overlay;
        else c = HitTest(e, px);
        c.last = p;
        captures_[id] = c;
        in.pointer = p;
        Drag(e, captures_[id], px, Phase::Down);
        in.pointerHeld = true;
        return;
    }
    auto it = captures_.find(id);
    if (it == captures_.end()) {
        if (phase == Phase::Move) {  // hovering
            in.pointerDelta += p - in.pointer;
            in.pointer = p;
        }
        return;
    }
    Capture& c = it->second;
    glm::vec2 delta = p - c.last;
    c.last = p;
    in.pointer = p;
    in.pointerDelta += delta;
    if (c.kind == Kind::World) in.lookDelta += delta;
    if (c.kind == Kind::Overlay) {
        if (overlay) overlay(phase, p);
    } else {
        Drag(e, c, px, phase);
    }
    if (phase == Phase::Up) {
        captures_.erase(it);
        in.pointerHeld = !captures_.empty();
    }
}

void WidgetPointer::ReleaseAll(platform::Engine& e) {
    for (auto& [id, c] : captures_) {
        if (auto* b = c.button.Get()) b->pressedLook = false;
        if (c.kind == Kind::Joystick) e.input.joystick = {0.0f, 0.0f};
    }
    captures_.clear();
    e.input.pointerHeld = false;
}

}  // namespace frontend
