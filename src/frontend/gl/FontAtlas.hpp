#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace frontend {

// Text from TrueType fonts (the DejaVu family), baked once into a one-channel atlas by stb_truetype: the
// regular and the bold face, each at a small size (oversampled) and a large one; text is drawn from the
// bake nearest above the size asked for. Covers ASCII, Latin-1 and a few symbols; other characters show
// as '?'.
class FontAtlas {
public:
    bool Load(const std::string& regularFile, const std::string& boldFile, std::string& error);
    bool Loaded() const { return loaded_; }

    struct Quad {
        glm::vec4 rect;  // x0, y0, x1, y1 in pixels, y up
        glm::vec4 uv;    // u0, v0 (top), u1, v1 (bottom)
    };
    // Lays out one line with its baseline's left end at `origin` (pixels, y up); returns the advance.
    float Layout(std::string_view utf8, float pixelSize, bool bold, glm::vec2 origin,
                 const std::function<void(const Quad&)>& emit) const;
    float Measure(std::string_view utf8, float pixelSize, bool bold) const;
    float Ascent(float pixelSize) const { return ascent_ * pixelSize; }
    float Descent(float pixelSize) const { return descent_ * pixelSize; }  // negative
    float LineHeight(float pixelSize) const { return lineHeight_ * pixelSize; }

    // Breaks `text` into lines no wider than `width` pixels, at spaces and at '\n'.
    std::vector<std::string> Wrap(std::string_view text, float pixelSize, bool bold, float width) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Frees the pixels once they are uploaded (the driver keeps its own copy); the layout stays, and the
    // size too, so that the glyphs' texture coordinates are the same.
    void DropPixels() { std::vector<uint8_t>().swap(pixels_); }

    static std::vector<uint32_t> DecodeUtf8(std::string_view s);

    // The characters every bake holds.
    static std::vector<uint32_t> Characters();
    // The font file `ttf` cut down to what the atlas reads of it: the glyphs of Characters() (and the parts
    // of those made of others) keep their outlines, every other glyph is left empty, glyph numbers, metrics
    // and the character map stay as they are, and only the tables stb_truetype reads are kept. An atlas
    // baked from it is the one baked from the whole font. Empty, with `error` set, when `ttf` cannot be read.
    static std::vector<uint8_t> KeepOwnGlyphs(const std::vector<uint8_t>& ttf, std::string& error);

private:
    struct Baked {
        float size = 0;
        int oversample = 1;
        bool bold = false;
        std::vector<uint8_t> chars;  // stbtt_packedchar records, stored opaquely
    };
    const Baked& Pick(float pixelSize, bool bold) const;
    int IndexOf(uint32_t codepoint) const;

    std::vector<uint32_t> codepoints_;
    std::unordered_map<uint32_t, int> index_;
    std::vector<Baked> bakes_;
    std::vector<uint8_t> pixels_;
    static constexpr int kPackHeight = 2048;
    int width_ = 2048, height_ = kPackHeight;
    float ascent_ = 0.76f, descent_ = -0.24f, lineHeight_ = 1.17f;  // per pixel of size
    bool loaded_ = false;
};

}  // namespace frontend
