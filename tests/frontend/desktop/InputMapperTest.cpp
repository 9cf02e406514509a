// The window's input: every key, gamepad control and pointer gesture ends in the engine input the game
// reads. Events are made by hand; no window is opened.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include "frontend/desktop/InputMapper.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

using frontend::InputMapper;
using platform::Engine;

// Counts presses of the button it is bound to.
class DesktopPressProbe : public platform::Component {
public:
    // Static, so the count is shared by all instances and survives from one test to the next;
    // PointerScene sets it back to zero.
    static inline int hits = 0;
    void Hit() { ++hits; }
    // The name given here is the text that a button's action uses to find the method, so the two
    // must match.
    static void Describe(platform::Describer<DesktopPressProbe>& d) { d.Op("Hit", &DesktopPressProbe::Hit); }
};
STREAK_COMPONENT(DesktopPressProbe);

// Only the keycode is filled in and the scancode stays zero, so these tests rely on the mapper
// going by the keycode.
SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}
SDL_Event Pad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}
// SDL reports one axis per event, from -32768 to 32767, with up on a stick being negative.
SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
// SDL_Event is a union, so motion and button events must be filled through their own member.
// `which` names the mouse; SDL_TOUCH_MOUSEID there marks an event that SDL made out of a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, so the tests divide pixels by
// 1280 and 720.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Walks each control through press, hold and release, with a new engine and mapper per case so
// that no key stays held from the one before. Several gamepad buttons share a name with a key: the
// game reads A as Space and Start as Escape, and cannot tell which device was used.
TEST(DesktopKeys, EveryGameKeyAndGamepadButtonReachesTheEngineByItsName) {
    struct Case {
        SDL_Event down, up;
        const char* key;
    };
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDLK_w), Key(SDL_KEYUP, SDLK_w), "W"},
        {Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYUP, SDLK_a), "A"},
        {Key(SDL_KEYDOWN, SDLK_s), Key(SDL_KEYUP, SDLK_s), "S"},
        {Key(SDL_KEYDOWN, SDLK_d), Key(SDL_KEYUP, SDLK_d), "D"},
        {Key(SDL_KEYDOWN, SDLK_UP), Key(SDL_KEYUP, SDLK_UP), "Up"},
        {Key(SDL_KEYDOWN, SDLK_DOWN), Key(SDL_KEYUP, SDLK_DOWN), "Down"},
        {Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYUP, SDLK_LEFT), "Left"},
        {Key(SDL_KEYDOWN, SDLK_RIGHT), Key(SDL_KEYUP, SDLK_RIGHT), "Right"},
        {Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYUP, SDLK_SPACE), "Space"},
        {Key(SDL_KEYDOWN, SDLK_j), Key(SDL_KEYUP, SDLK_j), "J"},
        {Key(SDL_KEYDOWN, SDLK_e), Key(SDL_KEYUP, SDLK_e), "E"},
        {Key(SDL_KEYDOWN, SDLK_k), Key(SDL_KEYUP, SDLK_k), "K"},
        {Key(SDL_KEYDOWN, SDLK_f), Key(SDL_KEYUP, SDLK_f), "F"},
        {Key(SDL_KEYDOWN, SDLK_t), Key(SDL_KEYUP, SDLK_t), "T"},
        {Key(SDL_KEYDOWN, SDLK_g), Key(SDL_KEYUP, SDLK_g), "G"},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE), "Escape"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), "Space"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X), "J"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B), "K"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_Y), "F"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "T"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "G"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START), "Escape"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP), "Up"},
        {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT), "Left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Engine e;
        InputMapper m;
        m.Handle(c.down, e);
        // The event is handled first and the frame begun after it: the press becomes visible to
        // the game with the frame that follows it.
        e.input.BeginFrame();
        EXPECT_TRUE(e.input.KeyDown(c.key)) << "went down this frame";
        EXPECT_TRUE(e.input.KeyHeld(c.key));
        e.input.BeginFrame();
        EXPECT_FALSE(e.input.KeyDown(c.key)) << "a press shows for one frame";
        EXPECT_TRUE(e.input.KeyHeld(c.key)) << "held until released";
        m.Handle(c.up, e);
        e.input.BeginFrame();
        EXPECT_FALSE(e.input.KeyHeld(c.key));
    }
}

// W and the right arrow come from different key groups, yet combine into one axis. The result is
// (1, 1), not scaled to length 1.
TEST(DesktopKeys, HeldMovementKeysMakeTheAxisAndRepeatsDoNotPressAgain) {
    Engine e;
    InputMapper m;
    m.Handle(Key(SDL_KEYDOWN, SDLK_w), e);
    m.Handle(Key(SDL_KEYDOWN, SDLK_RIGHT), e);
    e.input.BeginFrame();
    EXPECT_EQ(e.input.KeyAxis(), glm::vec2(1, 1));
    // Moves past the frame of the real press, so that a KeyDown seen below could only come from
    // the repeat.
    e.input.BeginFrame();
    m.Handle(Key(SDL_KEYDOWN, SDLK_w, true), e);  // the keyboard's auto-repeat
    e.input.BeginFrame();
    EXPECT_FALSE(e.input.KeyDown("W"));
    EXPECT_TRUE(e.input.KeyHeld("W"));
}

TEST(DesktopWindow, FocusLostMinimisedOrHiddenUnfocusesTheEngineAndFocusGainedBringsItBack) {
    // Leaving the window can arrive as any of these three events, and each alone must be enough.
    for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        SCOPED_TRACE(int(away));
        Engine e;
        InputMapper m;
        m.Handle(Key(SDL_KEYDOWN, SDLK_w), e);
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = away;
        m.Handle(ev, e);
        EXPECT_FALSE(e.Focused());
        EXPECT_FALSE(e.input.KeyHeld("W")) << "held keys let go";
        ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        m.Handle(ev, e);
        EXPECT_TRUE(e.Focused());
    }
}

// F11 and F3 come back to the caller as commands. While keys are blocked, game keys and gamepad
// buttons are dropped, and Escape is noted in a flag of its own that the window can act on.
TEST(DesktopKeys, WindowKeysAndBlockedKeysStayOutOfTheGame) {
    Engine e;
    InputMapper m;
    EXPECT_EQ(m.Handle(Key(SDL_KEYDOWN, SDLK_F11), e), InputMapper::Command::ToggleFullscreen);
    EXPECT_EQ(m.Handle(Key(SDL_KEYDOWN, SDLK_F3), e), InputMapper::Command::ToggleStats);
    m.keysBlocked = true;  // an ad is up
    m.Handle(Key(SDL_KEYDOWN, SDLK_j), e);
    m.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), e);
    // The X button also maps to J, so the single check on J below covers both the keyboard and the
    // gamepad.
    m.Handle(Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X), e);
    e.input.BeginFrame();
    EXPECT_FALSE(e.input.KeyHeld("J"));
    EXPECT_FALSE(e.input.KeyHeld("Escape"));
    EXPECT_TRUE(m.escapeWhileBlocked) << "Escape closes the ad instead";
}

// The stick writes the engine's joystick when it is deflected, and once more when it comes back to
// rest. While it rests it writes nothing, because the on-screen joystick shares the same field and
// would otherwise be wiped.
TEST(DesktopGamepad, LeftStickDrivesTheJoystickWithADeadZone) {
    Engine e;
    InputMapper m;
    m.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), e);
    EXPECT_FLOAT_EQ(e.input.joystick.x, 1.0f);
    // Brought back to the middle first, so that the next event tests the vertical axis alone.
    m.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0), e);
    // Half of the full range must read as 0.5, so the value beyond the dead zone is passed on as
    // it is, not stretched to start from zero at the zone's edge. The sign flips because SDL
    // counts down as positive.
    m.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTY, -16384), e);  // pushed up
    EXPECT_NEAR(e.input.joystick.y, 0.5f, 1e-3f) << "up on the stick is forward";
    EXPECT_FLOAT_EQ(e.input.joystick.x, 0.0f);
    // About 0.09 of the full range, inside the dead zone. The stick was deflected before, so this
    // return to rest must set the joystick to zero.
    m.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTY, -3000), e);  // resting drift
    EXPECT_EQ(e.input.joystick, glm::vec2(0.0f));
    // An idle stick leaves the on-screen joystick alone.
    e.input.joystick = {0.3f, 0.4f};
    // About 0.06 of the range, and the stick was already at rest, so the values set by hand
    // survive.
    m.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTY, 2000), e);
    EXPECT_EQ(e.input.joystick, glm::vec2(0.3f, 0.4f));
    m.Handle(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767), e);  // the right stick is not the game's
    EXPECT_EQ(e.input.joystick, glm::vec2(0.3f, 0.4f));
}

// A 1280 x 720 window over a canvas: a button, a disabled button, a slider, the joystick and a panel.
struct PointerScene {
    Engine e;
    InputMapper m;
    // This and the pointers below refer to components that belong to the engine's scene, so they
    // are valid only as long as `e` lives.
    platform::Button* ok;
    platform::Button* locked;
    platform::Slider* slider;
    platform::Joystick* stick;
    PointerScene() {
        DesktopPressProbe::hits = 0;
        // The first size is in window points and the second in pixels; here they are equal. The
        // canvas scale is 1280 / 1920, so one canvas unit is two thirds of a pixel, which is where
        // the pixel positions noted below come from.
        m.SetWindow({1280, 720}, {1280, 720});
        auto& scene = e.scenes.Current();
        auto& probeObj = scene.CreateObject("Probe");
        probeObj.Add<DesktopPressProbe>().Attach(probeObj, "DesktopPressProbe");
        auto& canvas = scene.CreateObject("Canvas");
        canvas.Add<platform::Canvas>();
        // Makes a button placed from the canvas's centre whose click adds one to the probe's
        // count. Its 300 x 120 units are 200 x 80 pixels, so with no offset it spans 540 to 740
        // across and 320 to 400 down.
        auto button = [&](const char* name, glm::vec2 offset) {
            auto& o = scene.CreateObject(name, &canvas);
            auto& b = o.Add<platform::Button>();
            b.anchor = {0.5f, 0.5f};
            b.offset = offset;
            b.size = {300, 120};
            // The action finds its method by text: the component's name and the name registered in
            // Describe. A typing mistake in either would still compile.
            platform::Action a;
            a.target = probeObj;
            a.component = "DesktopPressProbe";
            a.op = "Hit";
            b.onClick.push_back(a);
            return &b;
        };
        ok = button("Ok", {0, 0});        // window pixels 540..740 x 320..400
        locked = button("Locked", {600, 0});  // 940..1140
        // It carries the same action as the other button, so a press that got through would show
        // in the count.
        locked->interactable = false;
        auto& s = scene.CreateObject("Volume", &canvas);
        slider = &s.Add<platform::Slider>();
        slider->anchor = {0.5f, 0.0f};
        // Offsets count upwards from the bottom edge: 100 units are 66.7 pixels, and 720 - 66.7
        // gives the 653 that the tests click at.
        slider->offset = {0, 100};
        slider->size = {600, 60};  // window x 440..840, y around 653
        // Starts in the middle, so both a move to 0.75 and one to 0 are real changes.
        slider->value = 0.5f;
        auto& j = scene.CreateObject("Joystick", &canvas);
        stick = &j.Add<platform::Joystick>();
        stick->anchor = {0, 0};
        stick->offset = {300, 300};
        // 300 units from the left and bottom are 200 pixels, which puts the centre at y = 720 -
        // 200 = 520; half the size, 150 units, makes the radius of 100 pixels.
        stick->size = {300, 300};  // centre at window (200, 520), radius 100 px
        auto& panel = scene.CreateObject("Panel", &canvas);
        auto& img = panel.Add<platform::Image>();
        img.anchor = {1, 1};
        img.offset = {-200, -200};
        img.size = {300, 300};  // window 1033..1233 x 33..233
        img.color = {0, 0, 0, 0.8f};
    }
    void Send(const SDL_Event& ev) { m.Handle(ev, e); }
};

// Follows a press through its whole life. The button pressed first stays the target while the
// pointer wanders, its look shows whether the pointer is over it, and the click counts only if the
// release lands on it.
TEST(DesktopPointer, AButtonIsPressedWhenThePointerGoesUpOverIt) {
    PointerScene s;
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    EXPECT_TRUE(s.ok->pressedLook) << "held down under the pointer";
    EXPECT_EQ(DesktopPressProbe::hits, 0) << "nothing happens until the pointer goes up";
    s.Send(Mouse(SDL_MOUSEMOTION, 1000, 100));
    EXPECT_FALSE(s.ok->pressedLook) << "dragged off";
    // A different point from where the press began: anywhere on the button will do.
    s.Send(Mouse(SDL_MOUSEMOTION, 600, 350));
    EXPECT_TRUE(s.ok->pressedLook) << "back over it";
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 600, 350));
    EXPECT_FALSE(s.ok->pressedLook);
    EXPECT_EQ(DesktopPressProbe::hits, 1);

    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100));  // let go elsewhere: no press
    EXPECT_EQ(DesktopPressProbe::hits, 1);

    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 1040, 360));
    EXPECT_FALSE(s.locked->pressedLook) << "a button that cannot be pressed shows no pressed look";
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 1040, 360));
    EXPECT_EQ(DesktopPressProbe::hits, 1);

    // The object is switched off, not just the button's `interactable` flag, so the pointer should
    // find nothing at this spot.
    s.ok->GetObject().SetActive(false);
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 640, 360));
    EXPECT_EQ(DesktopPressProbe::hits, 1) << "a hidden button is not there";
}

// Each finger keeps its own target by its id, so releasing finger 8 must not let go of the stick
// that finger 7 holds.
TEST(DesktopPointer, FingersAreSeparatePointersAndTouchCopiesOfTheMouseAreIgnored) {
    PointerScene s;
    // One finger holds the joystick while another taps the button.
    s.Send(Finger(SDL_FINGERDOWN, 7, 300.0f / 1280, 520.0f / 720));  // 100 px right of the stick's centre
    // (300 - 200) / 100 gives full deflection to the right.
    EXPECT_NEAR(s.e.input.joystick.x, 1.0f, 1e-3f);
    EXPECT_NEAR(s.e.input.joystick.y, 0.0f, 1e-3f);
    s.Send(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    // SDL can send a mouse event along with a touch. If these copies were handled too, one tap
    // would count as two presses.
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID));
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID));
    s.Send(Finger(SDL_FINGERUP, 8, 0.5f, 0.5f));
    EXPECT_EQ(DesktopPressProbe::hits, 1) << "pressed once, by the finger";
    EXPECT_NEAR(s.e.input.joystick.x, 1.0f, 1e-3f) << "the other finger still holds the stick";
    s.Send(Finger(SDL_FINGERMOTION, 7, 200.0f / 1280, 420.0f / 720));  // straight up, 100 px
    EXPECT_NEAR(s.e.input.joystick.x, 0.0f, 1e-3f);
    EXPECT_NEAR(s.e.input.joystick.y, 1.0f, 1e-3f);
    // 420 pixels above the centre would be a deflection of 4.2; the direction is kept and the
    // length cut to 1.
    s.Send(Finger(SDL_FINGERMOTION, 7, 200.0f / 1280, 100.0f / 720));  // far beyond the rim
    EXPECT_NEAR(glm::length(s.e.input.joystick), 1.0f, 1e-3f) << "deflection stays within the unit circle";
    s.Send(Finger(SDL_FINGERUP, 7, 200.0f / 1280, 100.0f / 720));
    EXPECT_EQ(s.e.input.joystick, glm::vec2(0.0f)) << "the thumb springs back";
    EXPECT_FALSE(s.e.input.pointerHeld);
}

// The press decides who owns a drag. A slider keeps it even when the pointer leaves its rectangle,
// an empty spot gives it to the world as camera movement, and a panel takes it without passing it
// on.
TEST(DesktopPointer, SlidersFollowTheDragAndTheWorldTakesOtherDrags) {
    PointerScene s;
    // The slider spans 440 to 840, so (740 - 440) / 400 = 0.75.
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 740, 653));  // three quarters along the slider
    EXPECT_NEAR(s.slider->value, 0.75f, 0.01f);
    s.Send(Mouse(SDL_MOUSEMOTION, 200, 653));  // dragged beyond its left end
    EXPECT_FLOAT_EQ(s.slider->value, 0.0f);
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 200, 653));
    EXPECT_EQ(s.e.input.lookDelta, glm::vec2(0.0f)) << "a slider drag does not turn the camera";

    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 100));
    EXPECT_TRUE(s.e.input.pointerHeld);
    // Dividing by the scale of 2/3 turns 64 pixels into 96 units and x = 704 into 1056. Height is
    // flipped: y = 100 is 150 units below the top, and 1080 - 150 = 930.
    s.Send(Mouse(SDL_MOUSEMOTION, 704, 100));
    EXPECT_NEAR(s.e.input.lookDelta.x, 96.0f, 0.01f) << "64 window pixels are 96 canvas units";
    EXPECT_NEAR(s.e.input.pointer.x, 1056.0f, 0.01f);
    EXPECT_NEAR(s.e.input.pointer.y, 930.0f, 0.01f) << "canvas units count up from the bottom";
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 704, 100));

    // Cleared by hand, as no frame is begun in this test and the last drag's movement would still
    // be there.
    s.e.input.lookDelta = {0, 0};
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 1100, 100));  // on the panel
    s.Send(Mouse(SDL_MOUSEMOTION, 1150, 120));
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 1150, 120));
    EXPECT_EQ(s.e.input.lookDelta, glm::vec2(0.0f)) << "a panel swallows the pointer";
}

TEST(DesktopPointer, AModalOverlayTakesThePointerFromTheWidgets) {
    PointerScene s;
    int taken = 0;
    // Returning true claims the event. The counter rises with each call, so the result is true for
    // both press and release, and a count of two shows that each was offered once.
    s.m.pointer.overlay = [&](frontend::WidgetPointer::Phase, glm::vec2) { return ++taken > 0; };
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 640, 360));
    EXPECT_EQ(DesktopPressProbe::hits, 0);
    EXPECT_EQ(taken, 2);
}

TEST(DesktopPointer, HighDpiWindowsMapPointsToPixels) {
    PointerScene s;
    // Replaces the one-to-one mapping from the fixture. The point (320, 180) becomes pixel (640,
    // 360), the button's centre; taken as a pixel it would lie well to the left of the button,
    // which starts at 540.
    s.m.SetWindow({640, 360}, {1280, 720});  // two pixels per point
    s.Send(Mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    s.Send(Mouse(SDL_MOUSEBUTTONUP, 320, 180));
    EXPECT_EQ(DesktopPressProbe::hits, 1);
}

}  // namespace
#endif
