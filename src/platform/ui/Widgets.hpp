#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Picture.hpp"

namespace platform {

// The root of a screen's widgets. Widgets are laid out on a 1920 x 1080 reference canvas, scaled to the
// window by the frontend.
class Canvas : public Component {
public:
    glm::vec2 referenceSize{1920.0f, 1080.0f};
    int order = 0;  // higher canvases draw on top
    static void Describe(Describer<Canvas>& d);
};

// Layout and colour shared by all widgets: `anchor` is a point of the parent rectangle (0..1, origin
// bottom-left), `offset` moves the widget's centre from it in reference pixels, `size` is in reference pixels.
class Widget : public Component {
public:
    glm::vec2 anchor{0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{100.0f};
    glm::vec4 color{1.0f};
    // Pointers on the widget stop there and reach nothing drawn under it (controls and visible pictures
    // always do; this marks a see-through catcher).
    bool catchesPointer = false;
    // A popup: while it shows, nothing drawn under it takes a pointer, inside its rectangle or out.
    bool popup = false;
    // The widget, and what is drawn inside it, shakes for a moment when the hero is struck (the health bar).
    bool jolt = false;
    // The widget's rectangle on the reference canvas (x, y of bottom-left, width, height).
    glm::vec4 CanvasRect() const;
    template <class C>
    static void DescribeLayout(Describer<C>& d) {
        d.Field("anchor", &C::anchor).Field("offset", &C::offset).Field("size", &C::size).Field("color", &C::color);
        d.Field("catchesPointer", &C::catchesPointer).Field("popup", &C::popup).Field("jolt", &C::jolt);
    }
};

class Text : public Widget {
public:
    std::string text;
    float fontSize = 36.0f;
    std::string align = "center";  // "left", "center", "right"
    static void Describe(Describer<Text>& d);
};

// A picture or a plain rectangle; `fillAmount` (0..1) crops it from the left for bars.
class Image : public Widget {
public:
    // What the frontend draws when there is no `picture`: a plain rectangle (none), a rounded panel, an empty
    // picture frame (a tile waiting for its picture), the look `pictureName` on its turning stand, the
    // hero's face in that look, or one of the icons.
    enum class Icon {
        None, Panel, Frame, Stand, Portrait,
        Coin, Heart, Lock, Star, Punch, Kick, Fire, Storm, Bolt, Jump, Pause, Play, Back, Next, Close, Sound,
        Settings, Home, Car, Shop, Time, Enemy, Logo, Privacy, Games,
    };
    std::shared_ptr<const Picture> picture;
    Icon icon = Icon::None;
    std::string pictureName;  // the look a stand or a portrait shows ("look red")
    float fillAmount = 1.0f;
    void SetFill(float f);
    static void Describe(Describer<Image>& d);
};

class Slider : public Widget {
public:
    float value = 1.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    void SetValue(float v);
    static void Describe(Describer<Slider>& d);
};

// A pressable button. `onClick` actions run in order when pressed while interactable.
class Button : public Widget {
public:
    // The ability's silhouette drawn beside the label (the HUD's attack buttons).
    enum class Glyph { None, Fist, Boot, Flame, Whirlwind, Bolt };
    Glyph glyph = Glyph::None;
    bool interactable = true;
    std::vector<Action> onClick;
    std::string label;  // drawn on the button when set
    // Returns false when the button cannot be pressed (off or not interactable).
    bool Press();
    bool pressedLook = false;  // held down under the pointer (frontend)
    static void Describe(Describer<Button>& d);
};

// The on-screen joystick: its deflection is the engine input's joystick (-1..1 per axis).
class Joystick : public Widget {
public:
    float Horizontal() const;
    float Vertical() const;
    static void Describe(Describer<Joystick>& d);
};

template <>
struct EnumNames<Image::Icon> {
    static constexpr const char* what = "icon";
    static constexpr const char* names[] = {
        "none", "panel", "frame", "stand", "portrait", "coin", "heart", "lock", "star", "punch", "kick", "fire",
        "storm", "bolt", "jump", "pause", "play", "back", "next", "close", "sound", "settings", "home", "car",
        "shop", "time", "enemy", "logo", "privacy", "games"};
};
template <>
struct EnumNames<Button::Glyph> {
    static constexpr const char* what = "glyph";
    static constexpr const char* names[] = {"none", "fist", "boot", "flame", "whirlwind", "bolt"};
};

}  // namespace platform
