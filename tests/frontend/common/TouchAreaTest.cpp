// A finger is bigger than the small controls of a phone's screen: every control answers within a touch area
// of at least 48 x 48 points, and where those areas meet, the finger goes to the control drawn under it,
// else to the nearest one, and never through what is drawn over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/CanvasLayout.hpp"
#include "frontend/common/PointerTarget.hpp"
#include "frontend/common/WidgetPointer.hpp"
#include "frontend/gl/AdOverlay.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

using frontend::CanvasLayout;
using frontend::PointerTarget;
using frontend::WidgetPointer;
using platform::Object;

// A landscape phone: 844 x 390 points at 3 pixels a point. The reference canvas is 1.083 pixels a unit
// there, so a point is 2.77 units and 48 points are 133 units.
const glm::vec2 kPhone{2532, 1170};

class TouchArea : public ::testing::Test {
protected:
    platform::Engine engine;
    WidgetPointer pointer;
    std::vector<std::string> pressed;
    Object* canvas = nullptr;
    Object* panel = nullptr;

    void SetUp() override {
        engine.pixelsPerPoint = 3.0f;
        pointer.SetWindowSize(kPhone);
        pointer.onPress = [this](const std::string& name) { pressed.push_back(name); };
        canvas = &engine.scenes.Current().CreateObject("Canvas");
        canvas->Add<platform::Canvas>();
        panel = &engine.scenes.Current().CreateObject("Panel", canvas);
        auto& img = panel->Add<platform::Image>();
        img.size = {1000, 600};
        img.icon = platform::Image::Icon::Panel;
    }
    template <class W>
    W& Add(const std::string& name, glm::vec2 offset, glm::vec2 size, Object* parent = nullptr) {
        auto& w = engine.scenes.Current().CreateObject(name, parent ? parent : panel).Add<W>();
        w.offset = offset;
        w.size = size;
        return w;
    }
    CanvasLayout Layout() const { return CanvasLayout::ForScreens(engine, kPhone); }
    // The window pixel of a canvas point.
    glm::vec2 At(glm::vec2 canvasPoint) const { return Layout().ToWindow(canvasPoint); }
    glm::vec2 Middle() const { return Layout().Extent() / 2.0f; }
    void Tap(glm::vec2 px) {
        pointer.Handle(engine, 1, WidgetPointer::Phase::Down, px);
        pointer.Handle(engine, 1, WidgetPointer::Phase::Up, px);
    }
    std::string Under(glm::vec2 canvasPoint) {
        PointerTarget t = PointerTarget::At(engine, kPhone, At(canvasPoint));
        return t.button ? t.button->GetObject().name : t.slider ? t.slider->GetObject().name : "";
    }
};

TEST_F(TouchArea, EveryControlHasAFingersSquareEvenAtTheScreensEdge) {
    CanvasLayout l = Layout();
    ASSERT_NEAR(l.Points(CanvasLayout::kTouchPoints), 48 * 3 / l.Scale(), 0.01f);
    float least = l.Points(CanvasLayout::kTouchPoints);
    const glm::vec4 drawn[] = {
        {900, 500, 90, 40},               // small, in the middle: grows about its middle
        {l.Extent().x - 60, 10, 50, 30},  // in the bottom-right corner: grows inwards
        {0, 400, 400, 200},               // already bigger: unchanged
    };
    for (const glm::vec4& d : drawn) {
        glm::vec4 t = l.TouchRect(d);
        EXPECT_GE(t.z, std::max(d.z, least) - 0.01f);
        EXPECT_GE(t.w, std::max(d.w, least) - 0.01f);
        EXPECT_TRUE(t.x <= d.x && t.y <= d.y && t.x + t.z >= d.x + d.z && t.y + t.w >= d.y + d.w) << "covers what is drawn";
        EXPECT_TRUE(t.x >= 0 && t.y >= 0 && t.x + t.z <= l.Extent().x + 0.01f && t.y + t.w <= l.Extent().y + 0.01f)
            << "stays on screen";
    }
    // The ad overlay's close button too.
    CanvasLayout whole = CanvasLayout::ForWindow(engine, kPhone);
    glm::vec4 close = frontend::AdOverlay::CloseTouchRect(whole);
    EXPECT_GE(close.z * whole.Scale() / 3.0f, 47.99f);
    EXPECT_GE(close.w * whole.Scale() / 3.0f, 47.99f);
}

TEST_F(TouchArea, ATapBesideASmallButtonPressesItAndNeighboursShareTheGapFairly) {
    // Two buttons 60 units high, 40 units apart: their touch areas (133 high) overlap.
    Add<platform::Button>("Upper", {0, 50}, {300, 60});
    Add<platform::Button>("Lower", {0, -50}, {300, 60});
    glm::vec2 m = Middle();
    struct Case {
        float y;  // canvas units from the middle of the screen
        const char* answer;
    };
    const Case cases[] = {
        {50 + 60, "Upper"},    // 30 units above Upper's drawn top: its touch area
        {50 + 25, "Upper"},    // on Upper itself, though inside Lower's touch area
        {-50 - 25, "Lower"},   // on Lower itself, though inside Upper's touch area
        {8, "Upper"},          // in the gap, nearer Upper
        {-8, "Lower"},         // in the gap, nearer Lower
        {-50 - 60, "Lower"},   // below Lower's drawn bottom
        {50 + 90, ""},         // beyond any touch area: the panel's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(Under({m.x, m.y + c.y}), c.answer);
        pressed.clear();
        Tap(At({m.x, m.y + c.y}));
        EXPECT_EQ(pressed, *c.answer ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
    }
}

TEST_F(TouchArea, WhatIsDrawnOverATouchAreaKeepsIt) {
    Add<platform::Button>("Small", {0, 0}, {200, 50});
    glm::vec2 m = Middle();
    glm::vec2 beside{m.x, m.y + 50};  // 25 units above the drawn button: in its touch area
    ASSERT_EQ(Under(beside), "Small");
    // A picture drawn later, over that point (and not over the button): the point is the picture's.
    auto& badge = Add<platform::Image>("Badge", {0, 60}, {300, 30});
    EXPECT_EQ(Under(beside), "");
    badge.SetEnabled(false);
    // A popup drawn over everything takes the touch area's points and the button's own.
    auto& popup = Add<platform::Image>("Popup", {0, -400}, {100, 100}, canvas);
    popup.popup = true;
    popup.color.a = 0.0f;
    EXPECT_EQ(Under(beside), "");
    EXPECT_EQ(Under(m), "");
    Tap(At(beside));
    EXPECT_TRUE(pressed.empty());
}

TEST_F(TouchArea, AThinSlidersThumbIsDraggedFromAnywhereAlongAndAboutItsTrack) {
    auto& s = Add<platform::Slider>("Volume", {0, 0}, {600, 40});
    s.value = 0.5f;
    glm::vec2 m = Middle();
    // Down 50 units above the track near its left end, moved to beyond its right end, up.
    pointer.Handle(engine, 1, WidgetPointer::Phase::Down, At({m.x - 290, m.y + 50}));
    EXPECT_NEAR(s.value, 10.0f / 600.0f, 0.01f);
    pointer.Handle(engine, 1, WidgetPointer::Phase::Move, At({m.x + 400, m.y + 200}));
    EXPECT_FLOAT_EQ(s.value, 1.0f);
    pointer.Handle(engine, 1, WidgetPointer::Phase::Up, At({m.x + 400, m.y + 200}));
    // The thumb at the track's very end sticks out of it; a finger on that part still takes the slider.
    EXPECT_EQ(Under({m.x + 300 + 40, m.y}), "Volume");
    EXPECT_EQ(Under({m.x - 300 - 40, m.y}), "Volume");
}

}  // namespace
