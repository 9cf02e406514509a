// The font atlas keeps only the rows its glyphs were packed into: every glyph of every bake must still lie
// inside the texture that is uploaded, and its pixels must be the ones packed there.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The page carries the fonts cut down to the atlas's own glyphs: a small part of the files, and an atlas
// baked from them that is the one baked from the whole fonts, pixel for pixel and quad for quad (the
// accented Latin-1 letters are composites of other glyphs in these fonts).
TEST(FontAtlas, FontsCutToItsGlyphsBakeTheSameAtlas) {
    namespace fs = std::filesystem;
    const std::string regular = frontend::FrameRenderer::FindFont("DejaVuSans.ttf");
    const std::string bold = frontend::FrameRenderer::FindFont("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(regular.empty());
    ASSERT_FALSE(bold.empty());
    const fs::path dir = fs::temp_directory_path() / ("streak-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const std::string& file : {regular, bold}) {
        std::string error;
        std::vector<uint8_t> whole = ReadBytes(file);
        std::vector<uint8_t> cut = frontend::FontAtlas::KeepOwnGlyphs(whole, error);
        ASSERT_FALSE(cut.empty()) << error;
        EXPECT_LT(cut.size() * 5, whole.size()) << file;
        WriteBytes((dir / fs::path(file).filename()).string(), cut);
    }
    std::string error;
    frontend::FontAtlas whole, cut;
    ASSERT_TRUE(whole.Load(regular, bold, error)) << error;
    ASSERT_TRUE(cut.Load((dir / "DejaVuSans.ttf").string(), (dir / "DejaVuSans-Bold.ttf").string(), error)) << error;
    fs::remove_all(dir);
    EXPECT_EQ(cut.Width(), whole.Width());
    EXPECT_EQ(cut.Height(), whole.Height());
    EXPECT_TRUE(cut.Pixels() == whole.Pixels());
    const std::string text = "Streak City: \u00c9t\u00e9 \u00e0 \u00d1o\u00f1o \u00fc\u00c5\u00e7 \u20ac5 \u2190\u2192 \u2605\u2665\u2713 \u2026";
    for (bool b : {false, true}) {
        auto quads = [&](const frontend::FontAtlas& font) {
            std::vector<glm::vec4> out;
            font.Layout(text, 30.0f, b, {0, 0}, [&](const frontend::FontAtlas::Quad& q) { out.push_back(q.rect); });
            return out;
        };
        EXPECT_EQ(quads(cut), quads(whole));
        EXPECT_EQ(cut.Measure(text, 80.0f, b), whole.Measure(text, 80.0f, b));
    }
}

// A file that is no font, or one cut off inside its tables, is refused with a reason.
TEST(FontAtlas, CuttingRefusesWhatIsNoFont) {
    std::vector<uint8_t> whole = ReadBytes(frontend::FrameRenderer::FindFont("DejaVuSans.ttf"));
    ASSERT_GT(whole.size(), 1000u);
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>(64, 0),
                                     std::vector<uint8_t>(whole.begin(), whole.begin() + 200),
                                     std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)}) {
        std::string error;
        EXPECT_TRUE(frontend::FontAtlas::KeepOwnGlyphs(bad, error).empty()) << bad.size();
        EXPECT_FALSE(error.empty()) << bad.size();
    }
}

}  // namespace
#endif
