// The font atlas keeps only the rows its glyphs were packed into: every glyph of every bake must still lie
// inside the texture that is uploaded, and its pixels must be the ones packed there.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/gl/FontAtlas.hpp"
#include "frontend/gl/FrameRenderer.hpp"

namespace {

TEST(FontAtlas, EveryGlyphLiesInsideTheKeptRows) {
    std::string error;
    frontend::FontAtlas font = frontend::FrameRenderer::BakeFont(error);
    ASSERT_TRUE(font.Loaded()) << error;
    EXPECT_LT(font.Height(), 2048);
    ASSERT_EQ(font.Pixels().size(), size_t(font.Width()) * font.Height());

    std::string every;
    for (int c = 33; c < 127; ++c) every += char(c);
    every += "\u00e9\u00df\u00ff\u2022\u2026\u20ac\u2190\u2193\u2605\u2665\u2713\u2715\u201d\u25b6\u23f8";
    for (bool bold : {false, true})
        for (float px : {12.0f, 30.0f, 48.0f, 120.0f}) {
            int quads = 0, inked = 0;
            font.Layout(every, px, bold, {0, 0}, [&](const frontend::FontAtlas::Quad& q) {
                ++quads;
                EXPECT_GE(q.uv.y, 0.0f);
                EXPECT_LE(q.uv.w, 1.0f);
                // The glyph's rows hold ink: its box was not cut off with the rows dropped.
                int x0 = int(q.uv.x * font.Width()), x1 = int(q.uv.z * font.Width());
                int y0 = int(q.uv.y * font.Height()), y1 = std::min(font.Height(), int(q.uv.w * font.Height()) + 1);
                bool ink = false;
                for (int y = y0; y < y1 && !ink; ++y)
                    for (int x = x0; x < x1 && !ink; ++x) ink = font.Pixels()[size_t(y) * font.Width() + x] > 0;
                inked += ink;
            });
            EXPECT_EQ(quads, inked) << px << (bold ? " bold" : "");
            EXPECT_GT(quads, 100);
        }
}

// Once uploaded, the atlas lets go of its pixels; the text is laid out exactly as before.
TEST(FontAtlas, LaysTextOutTheSameWithoutItsPixels) {
    std::string error;
    frontend::FontAtlas font = frontend::FrameRenderer::BakeFont(error);
    ASSERT_TRUE(font.Loaded()) << error;
    auto quads = [&] {
        std::vector<glm::vec4> out;
        font.Layout("Streak City \u20ac5", 30.0f, true, {10, 20}, [&](const frontend::FontAtlas::Quad& q) {
            out.push_back(q.rect);
            out.push_back(q.uv);
        });
        return out;
    };
    const std::vector<glm::vec4> before = quads();
    const int width = font.Width(), height = font.Height();
    font.DropPixels();
    EXPECT_TRUE(font.Pixels().empty());
    EXPECT_EQ(font.Width(), width);
    EXPECT_EQ(font.Height(), height);
    EXPECT_EQ(quads(), before);
}

}  // namespace
#endif
