/*
 * Lists what the screens show as a flat JSON array of text and control entries, measured in points
 * from the window's top-left. An ad that is showing is listed alone; otherwise the steps of the UI
 * draw list are walked in order and each enabled widget is turned into an entry. Positions start
 * out in canvas units or drawing pixels, and Points brings both to the same measure. Text is set
 * by the UiRenderer and presses are resolved by PointerTarget, so the entries follow their layout
 * and hit test instead of repeating them.
 */
#include "frontend/gl/ScreenSurvey.hpp"

#include <string>

#include "frontend/common/CanvasLayout.hpp"
#include "frontend/common/PointerTarget.hpp"
#include "frontend/common/UiDrawList.hpp"
#include "frontend/gl/AdOverlay.hpp"
#include "frontend/gl/UiRenderer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using nlohmann::json;
using platform::Object;

namespace {

// Holds the layout by reference, so the layout must outlive it; both uses keep the two in the same
// scope.
struct Points {
    const CanvasLayout& layout;
    // A canvas rectangle (origin bottom-left) in points from the window's top-left.
    json Canvas(glm::vec4 r) const {
        // A canvas rectangle's y is its bottom edge, so its top edge lies at y plus height.
        glm::vec2 topLeft = layout.ToWindow({r.x, r.y + r.w});
        return Window({topLeft.x, topLeft.y, r.z * layout.Scale(), r.w * layout.Scale()});
    }
    // A rectangle of drawing pixels (origin at the window's bottom-left) in points.
    json Drawing(glm::vec4 r) const { return Window({r.x, layout.WindowPixels().y - r.y - r.w, r.z, r.w}); }
    // Takes window pixels from the top-left; at 2 pixels per point, a width of 100 becomes 50.
    json Window(glm::vec4 r) const {
        float k = 1.0f / layout.PixelsPerPoint();
        return json::array({r.x * k, r.y * k, r.z * k, r.w * k});
    }
};

// The panel a text on `o` sits on: the nearest visible picture or panel among its ancestors.
const platform::Image* PanelUnder(const Object& o) {
    // Starts at the parent, so a picture on the text's own object doesn't count. The walk ends at
    // the canvas before looking at its picture, which therefore never counts as a panel.
    for (const Object* p = o.Parent(); p; p = p->Parent()) {
        if (p->Get<platform::Canvas>()) break;
        if (auto* img = p->Get<platform::Image>(); img && img->Enabled() && img->color.a > 0.01f) return img;
    }
    return nullptr;
}

// `rect` and `within` are canvas units, while the set text comes back in drawing pixels, hence the
// two different conversions.
json TextEntry(const UiRenderer& ui, const Points& at, const std::string& name, const std::string& text, glm::vec4 rect,
               float fontSize, const std::string& align, bool bold, glm::vec4 within) {
    UiRenderer::TextSetting set = ui.SetText(text, rect, fontSize, align, bold, at.layout);
    return {{"name", name}, {"kind", "text"}, {"text", text}, {"size", set.pixelSize / at.layout.PixelsPerPoint()},
            {"lines", set.lines.size()}, {"block", at.Drawing(set.block)}, {"within", at.Canvas(within)}};
}

}  // namespace

json SurveyScreens(platform::Engine& e, const UiRenderer& ui, const AdOverlay& ad, glm::vec2 window) {
    json all = json::array();
    if (ad.Showing() != AdOverlay::Kind::None) {
        // The overlay covers every screen: only its own words and button are there to see.
        CanvasLayout whole = CanvasLayout::ForWindow(e, window);
        Points at{whole};
        glm::vec4 screen{0, 0, whole.Extent().x, whole.Extent().y};
        for (const auto& line : ad.Lines(whole.Extent()))
            all.push_back(TextEntry(ui, at, "Ad", line.text, line.rect, line.size, "center", line.bold, screen));
        if (ad.CanClose())
            all.push_back({{"name", "Ad Close"}, {"kind", "button"}, {"drawn", at.Canvas(AdOverlay::CloseButtonRect(whole.Extent()))},
                           {"touch", at.Canvas(AdOverlay::CloseTouchRect(whole))}, {"reachable", true}});
        return all;
    }
    // In drawing order, as the screens are drawn: texts a popup over them hides are not there to read.
    for (const UiDrawList::Step& step : UiDrawList::Build(e)) {
        if (step.kind != UiDrawList::Step::Kind::Widgets) continue;
        // Each step's canvas has its own reference size, so the layout is made anew for each step.
        CanvasLayout layout = CanvasLayout::ForScreens(e, window, step.canvas->referenceSize);
        Points at{layout};
        glm::vec4 screen{0, 0, layout.Extent().x, layout.Extent().y};
        Object& o = *step.object;
        {
            for (auto& comp : o.Components()) {
                auto* w = dynamic_cast<platform::Widget*>(comp.get());
                if (!w || !w->Enabled()) continue;
                glm::vec4 rect = layout.RectOf(*w);
                if (auto* t = dynamic_cast<platform::Text*>(w)) {
                    // Steps without `texts` still reach the controls below, where sliders and
                    // joysticks are listed but buttons are not.
                    if (!step.texts || t->text.empty() || t->color.a <= 0.002f) continue;
                    const platform::Image* panel = PanelUnder(o);
                    all.push_back(TextEntry(ui, at, o.name, t->text, rect, t->fontSize, t->align, t->fontSize >= 48.0f,
                                            panel ? layout.RectOf(*panel) : screen));
                    continue;
                }
                bool button = dynamic_cast<platform::Button*>(w), slider = dynamic_cast<platform::Slider*>(w);
                if (!button && !slider && !dynamic_cast<platform::Joystick*>(w)) continue;
                if (button && !step.texts) continue;  // a covered popup's button is not drawn
                // The press is tried at the middle of the drawn rectangle, not the touch one:
                // {100, 40, 200, 60} is tried at canvas point (200, 70).
                glm::vec2 middle = layout.ToWindow({rect.x + rect.z / 2, rect.y + rect.w / 2});
                PointerTarget hit = PointerTarget::At(e, window, middle);
                // Comparing with this very widget makes the answer false when the press lands on
                // another control or on none.
                bool reachable = hit.button == w || hit.slider == w || hit.joystick == w;
                all.push_back({{"name", o.name}, {"kind", button ? "button" : slider ? "slider" : "joystick"},
                               {"drawn", at.Canvas(rect)}, {"touch", at.Canvas(PointerTarget::TouchRect(layout, *w))},
                               {"reachable", reachable}});
                // A labelled button gives a second entry under the same name, of kind "text",
                // whose bounds are the button's own rectangle.
                if (auto* b = dynamic_cast<platform::Button*>(w); b && step.texts && !b->label.empty()) {
                    auto [labelRect, size] = ui.LabelOf(*b, rect, layout);
                    all.push_back(TextEntry(ui, at, o.name, b->label, labelRect, size, "center", true, rect));
                }
            }
        }
    }
    return all;
}

}  // namespace frontend
