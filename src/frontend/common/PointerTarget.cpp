#include "frontend/common/PointerTarget.hpp"

#include "frontend/common/CanvasLayout.hpp"
#include "frontend/common/UiDrawList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using platform::Object;

namespace {

// The control that answers a pointer on `o`: one on the object itself or on its nearest ancestor.
template <class T>
T* ControlOf(Object& o) {
    for (Object* p = &o; p; p = p->Parent()) {
        if (auto* t = p->Get<T>(); t && t->Enabled()) return t;
        if (p->Get<platform::Canvas>()) break;
    }
    return nullptr;
}

PointerTarget Taken(Object& o) {
    PointerTarget t;
    t.object = &o;
    if ((t.button = ControlOf<platform::Button>(o))) t.kind = PointerTarget::Kind::Button;
    else if ((t.slider = ControlOf<platform::Slider>(o))) t.kind = PointerTarget::Kind::Slider;
    else if ((t.joystick = ControlOf<platform::Joystick>(o))) t.kind = PointerTarget::Kind::Joystick;
    else t.kind = PointerTarget::Kind::Blocked;
    return t;
}

}  // namespace

glm::vec4 PointerTarget::TouchRect(const CanvasLayout& layout, const platform::Widget& control) {
    glm::vec4 r = layout.TouchRect(layout.RectOf(control));
    // A slider's thumb sits on the track's ends at its lowest and highest: half a finger more each side.
    if (dynamic_cast<const platform::Slider*>(&control)) {
        float half = layout.Points(CanvasLayout::kTouchPoints) / 2;
        r.x -= half;
        r.z += 2 * half;
    }
    return r;
}

PointerTarget PointerTarget::At(platform::Engine& e, glm::vec2 window, glm::vec2 px) {
    CanvasLayout device = CanvasLayout::ForDevice(e, window);
    glm::vec4 banner = CanvasLayout::BannerRect(e, window);
    if (banner.w > 0 && RectContains(banner, device.ToCanvas(px))) return {Kind::Banner};
    // A control drawn smaller than a finger answers within its touch area too, unless something drawn over
    // that point takes it first. Where touch areas overlap, a control drawn under the finger wins, then the
    // one drawn nearest to it.
    Object* nearest = nullptr;
    float nearestDistance = 0.0f;
    auto nearestOr = [&](PointerTarget otherwise) { return nearest ? Taken(*nearest) : otherwise; };
    // What is drawn last is met first.
    auto steps = UiDrawList::Build(e);
    const platform::Canvas* laidOut = nullptr;
    glm::vec2 p{0.0f};
    CanvasLayout layout;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->kind != UiDrawList::Step::Kind::Widgets) continue;
        if (step->canvas != laidOut) {
            layout = CanvasLayout::ForScreens(e, window, step->canvas->referenceSize);
            p = layout.ToCanvas(px);
            laidOut = step->canvas;
        }
        Object& o = *step->object;
        bool takes = false, popup = false;
        for (auto& comp : o.Components()) {
            auto* w = dynamic_cast<platform::Widget*>(comp.get());
            if (!w || !w->Enabled()) continue;
            popup = popup || w->popup;
            bool control = dynamic_cast<platform::Button*>(w) || dynamic_cast<platform::Slider*>(w) ||
                           dynamic_cast<platform::Joystick*>(w);
            if (!RectContains(layout.RectOf(*w), p)) {
                if (control && RectContains(TouchRect(layout, *w), p)) {
                    float d = RectDistance(layout.RectOf(*w), p);
                    if (!nearest || d < nearestDistance) nearest = &o, nearestDistance = d;
                }
                continue;
            }
            if (w->catchesPointer || control)
                takes = true;
            else if (auto* img = dynamic_cast<platform::Image*>(w); img && img->color.a > 0.01f)
                takes = true;
            else if (dynamic_cast<platform::Text*>(w))
                takes = takes || ControlOf<platform::Button>(o) || ControlOf<platform::Slider>(o);
        }
        if (takes) {
            PointerTarget t = Taken(o);
            return t.kind == Kind::Blocked ? nearestOr(t) : t;
        }
        if (popup) {
            PointerTarget t{Kind::Blocked};
            t.object = &o;
            return nearestOr(t);
        }
    }
    return nearestOr({});
}

bool PointerTarget::Reaches(platform::Engine& e, platform::Button& b, glm::vec2 window, std::string& why) {
    auto* canvas = b.GetObject().GetInParents<platform::Canvas>();
    // A button on no canvas is on no screen: nothing can lie over it.
    if (!canvas) return true;
    CanvasLayout layout = CanvasLayout::ForWidget(e, b, window);
    glm::vec4 r = layout.RectOf(b);
    PointerTarget t = At(e, window, layout.ToWindow({r.x + r.z / 2, r.y + r.w / 2}));
    if (t.button == &b) return true;
    if (t.kind == Kind::Banner) why = "is under the banner";
    else if (t.object) why = "is covered by \"" + t.object->name + "\"";
    else why = "is not on the screen";
    return false;
}

}  // namespace frontend
