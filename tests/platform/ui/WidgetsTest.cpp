/*
 * Widgets are exercised by direct calls, with no frame run: two tests build them in a fresh
 * engine's current scene, the last needs just a texture. Covered are the clamping of values,
 * layout from anchor, offset and size, when a press counts, and which cuts of a texture are
 * accepted.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/Widgets.hpp"

TEST(Widgets, FillsAndSlidersStayInRangeAndLayoutFollowsTheAnchors) {
    platform::Engine e;
    auto& canvas = e.scenes.Current().CreateObject("Canvas");
    canvas.Add<platform::Canvas>();
    auto& bar = e.scenes.Current().CreateObject("Bar", &canvas).Add<platform::Image>();
    struct Case { float in, out; };
    for (Case c : {Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}}) {
        bar.SetFill(c.in);
        EXPECT_FLOAT_EQ(bar.fillAmount, c.out) << c.in;
    }
    auto& slider = e.scenes.Current().CreateObject("Volume", &canvas).Add<platform::Slider>();
    slider.SetValue(2.0f);
    EXPECT_FLOAT_EQ(slider.value, 1.0f);
    slider.SetValue(-0.5f);
    EXPECT_FLOAT_EQ(slider.value, 0.0f);

    // Top-left corner, 60 px in from each edge, 80 px square.
    bar.anchor = {0, 1};
    bar.offset = {60, -60};
    bar.size = {80, 80};
    // The rectangle reads left, bottom, width, height with y growing upwards. Its centre lies at x
    // = 60 and y = 1080 - 60 = 1020; taking half of 80 off each gives 20 and 980.
    EXPECT_EQ(bar.CanvasRect(), glm::vec4(20, 980, 80, 80));
    // A child widget is laid out inside its parent's rectangle.
    auto& label = e.scenes.Current().CreateObject("Label", &bar.GetObject()).Add<platform::Text>();
    label.anchor = {1, 0};
    label.size = {10, 10};
    // Anchor {1, 0} is the parent's lower right corner, (100, 980); half of 10 off each gives (95,
    // 975).
    EXPECT_EQ(label.CanvasRect(), glm::vec4(95, 975, 10, 10));
}

TEST(Widgets, AButtonIsPressedOnlyWhileShownAndInteractable) {
    platform::Engine e;
    auto& o = e.scenes.Current().CreateObject("Buy 2");
    auto& b = o.Add<platform::Button>();
    EXPECT_TRUE(b.Press());
    b.interactable = false;
    EXPECT_FALSE(b.Press());
    b.interactable = true;
    o.SetActive(false);
    EXPECT_FALSE(b.Press());
}

TEST(Widgets, PicturesAreCutOnlyFromFilledTexturesAndInsideThem) {
    auto tex = std::make_shared<platform::Texture>();
    EXPECT_EQ(platform::Picture::FromTexture(tex, {0, 0, 1, 1}, {0.5f, 0.5f}), nullptr);  // never loaded
    tex->width = tex->height = 4;
    tex->pixels.assign(4 * 4 * 4, 255);
    EXPECT_NE(platform::Picture::FromTexture(tex, {0, 0, 4, 4}, {0.5f, 0.5f}), nullptr);
    // Starting at 1, a 4 px cut ends at 5, past the 4 px side.
    EXPECT_EQ(platform::Picture::FromTexture(tex, {1, 1, 4, 4}, {0.5f, 0.5f}), nullptr);
}
