/*
 * Holds the working side of the widgets: layout up the object tree, clamped setters, button
 * presses and joystick reading. Each Describe lists the fields scene data can set, with the shared
 * layout fields added first for widgets, and the registrations at the end cover the concrete types
 * but not Widget itself.
 */
#include "platform/ui/Widgets.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace platform {

// Climbs to the nearest ancestor that has a Widget or a Canvas and recurses through widgets, so a
// moved parent carries its children. Nothing is cached. On an object with both, the Widget wins;
// with neither above, the 1920 x 1080 default stands.
glm::vec4 Widget::CanvasRect() const {
    glm::vec4 parent{0, 0, 1920, 1080};
    for (Object* p = GetObject().Parent(); p; p = p->Parent()) {
        if (auto* w = p->Get<Widget>()) {
            parent = w->CanvasRect();
            break;
        }
        if (auto* c = p->Get<Canvas>()) {
            parent = {0, 0, c->referenceSize.x, c->referenceSize.y};
            break;
        }
    }
    // On the default canvas, anchor 0.5, offset (100, 0) and size 200 x 100 give centre (1060,
    // 540) and bottom-left corner (960, 490).
    glm::vec2 centre{parent.x + anchor.x * parent.z + offset.x, parent.y + anchor.y * parent.w + offset.y};
    return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

void Canvas::Describe(Describer<Canvas>& d) { d.Field("referenceSize", &Canvas::referenceSize).Field("order", &Canvas::order); }

void Text::Describe(Describer<Text>& d) {
    DescribeLayout(d);
    d.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("align", &Text::align);
}

void Image::SetFill(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }
void Image::Describe(Describer<Image>& d) {
    DescribeLayout(d);
    d.Field("icon", &Image::icon).Field("pictureName", &Image::pictureName).Field("fillAmount", &Image::fillAmount);
}

// std::clamp needs minValue to be no greater than maxValue, so set the range before the value.
void Slider::SetValue(float v) { value = std::clamp(v, minValue, maxValue); }
void Slider::Describe(Describer<Slider>& d) {
    DescribeLayout(d);
    d.Field("value", &Slider::value).Field("minValue", &Slider::minValue).Field("maxValue", &Slider::maxValue);
}

bool Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // The checks above run once, so the later actions still run when an earlier one switches the
    // button off.
    auto actions = onClick;  // an action may reload the scene or change the list
    for (auto& a : actions) a.Invoke();
    return true;
}
void Button::Describe(Describer<Button>& d) {
    DescribeLayout(d);
    d.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Field("label", &Button::label).Field("glyph", &Button::glyph);
}

float Joystick::Horizontal() const { return std::clamp(Engine::Current().input.joystick.x, -1.0f, 1.0f); }
float Joystick::Vertical() const { return std::clamp(Engine::Current().input.joystick.y, -1.0f, 1.0f); }
void Joystick::Describe(Describer<Joystick>& d) { DescribeLayout(d); }

STREAK_COMPONENT(Canvas);
STREAK_COMPONENT(Text);
STREAK_COMPONENT(Image);
STREAK_COMPONENT(Slider);
STREAK_COMPONENT(Button);
STREAK_COMPONENT(Joystick);

}  // namespace platform
