/*
 * Turns pointer events into widget actions and engine input. A pointer going down is offered to
 * the overlay first, then to HitTest, and the result is kept in `captures_` under the pointer's
 * id. Its later moves and its release go to that capture, whatever lies under it by then, with
 * Drag applying them to the widget. The release drops the capture; ReleaseAll drops all of them
 * without pressing a button.
 */
#include "frontend/common/WidgetPointer.hpp"

#include <algorithm>
#include <vector>

#include "frontend/common/PointerTarget.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using platform::Object;

namespace {
CanvasLayout LayoutFor(const platform::Engine& e, const platform::Canvas& c, glm::vec2 window) {
    return CanvasLayout::ForScreens(e, window, c.referenceSize);
}
}  // namespace

WidgetPointer::Capture WidgetPointer::HitTest(platform::Engine& e, glm::vec2 px) const {
    PointerTarget t = PointerTarget::At(e, window_, px);
    Capture c;
    switch (t.kind) {
        case PointerTarget::Kind::Button: c.kind = Kind::Button; c.button = t.button; break;
        case PointerTarget::Kind::Slider: c.kind = Kind::Slider; c.slider = t.slider; break;
        case PointerTarget::Kind::Joystick: c.kind = Kind::Joystick; c.joystick = t.joystick; break;
        // Both are still captured, so the pointer counts as held, but Drag does nothing for them
        // and the world does not turn.
        case PointerTarget::Kind::Blocked:
        case PointerTarget::Kind::Banner: c.kind = Kind::Blocked; break;
        case PointerTarget::Kind::World: c.kind = Kind::World; break;
    }
    return c;
}

void WidgetPointer::Drag(platform::Engine& e, Capture& c, glm::vec2 px, Phase phase) {
    switch (c.kind) {
        case Kind::Button: {
            platform::Button* b = c.button.Get();
            if (!b) break;
            // Over it is where a pointer going down now would land on it: its touch area, less what covers it.
            bool over = PointerTarget::At(e, window_, px).button == b;
            // Worked out anew on each event: sliding off the button clears the look, sliding back
            // restores it, and a release always clears it.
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
            // The rectangle and the pointer must be in the units of the slider's own canvas, whose
            // reference size may differ from the default; that default serves only a slider with
            // no canvas above it.
            CanvasLayout layout = CanvasLayout::ForScreens(e, window_);
            if (auto* cv = s->GetObject().GetInParents<platform::Canvas>()) layout = LayoutFor(e, *cv, window_);
            glm::vec4 r = layout.RectOf(*s);
            // The share of the width left of the pointer, held to 0..1: with r.x 100 and r.z 200,
            // a pointer at 150 gives 0.25, which on a range of 0 to 10 sets 2.5. A rectangle
            // without width gives the minimum.
            float t = r.z > 0 ? std::clamp((layout.ToCanvas(px).x - r.x) / r.z, 0.0f, 1.0f) : 0.0f;
            s->SetValue(s->minValue + t * (s->maxValue - s->minValue));
            break;
        }
        case Kind::Joystick: {
            platform::Joystick* j = c.joystick.Get();
            // Letting go recentres the stick, and so does a joystick that is gone or switched off
            // in mid-drag; otherwise the last deflection would stay in the input.
            if (!j || phase == Phase::Up || !j->IsActiveAndEnabled()) {
                e.input.joystick = {0.0f, 0.0f};
                break;
            }
            CanvasLayout layout = CanvasLayout::ForScreens(e, window_);
            if (auto* cv = j->GetObject().GetInParents<platform::Canvas>()) layout = LayoutFor(e, *cv, window_);
            glm::vec4 r = layout.RectOf(*j);
            glm::vec2 centre{r.x + r.z / 2, r.y + r.w / 2};
            // The offset from the centre in half-sizes, so the rectangle's edge is 1. The
            // half-size is at least 1, which avoids dividing by zero.
            glm::vec2 d = (layout.ToCanvas(px) - centre) / glm::max(glm::vec2(r.z, r.w) * 0.5f, glm::vec2(1.0f));
            // Keeps the deflection within the unit circle: a corner, (1, 1), becomes about (0.71,
            // 0.71), so a diagonal is no stronger than a straight push.
            if (float len = glm::length(d); len > 1.0f) d /= len;
            e.input.joystick = d;
            break;
        }
        default:
            break;
    }
}

void WidgetPointer::Handle(platform::Engine& e, int64_t id, Phase phase, glm::vec2 px) {
    // Overlay points, `last` and the engine's pointer values share these reference units, while
    // hit tests and Drag take the raw window pixels.
    CanvasLayout reference(window_);
    glm::vec2 p = reference.ToCanvas(px);
    auto& in = e.input;
    if (phase == Phase::Down) {
        Capture c;
        if (overlay && overlay(Phase::Down, p)) c.kind = Kind::Overlay;
        else c = HitTest(e, px);
        c.last = p;
        captures_[id] = c;
        // Set without adding to pointerDelta: a finger landing far from the last position is no
        // movement.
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
    // Added rather than assigned, so that several events, or several fingers, sum up.
    in.pointerDelta += delta;
    if (c.kind == Kind::World) in.lookDelta += delta;
    if (c.kind == Kind::Overlay) {
        if (overlay) overlay(phase, p);
    } else {
        Drag(e, c, px, phase);
    }
    if (phase == Phase::Up) {
        // Only after Drag, which works on the capture through a reference into the map. The
        // pointer stays held while another one is still down.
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
