#include "frontend/gl/FontAtlas.hpp"

#include <algorithm>
#include <fstream>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace frontend {

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

const stbtt_packedchar* Chars(const std::vector<uint8_t>& raw) { return reinterpret_cast<const stbtt_packedchar*>(raw.data()); }

}  // namespace

std::vector<uint32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = '?';
        size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) { cp = c & 0x1f; len = 2; }
        else if ((c >> 4) == 0xe) { cp = c & 0x0f; len = 3; }
        else if ((c >> 3) == 0x1e) { cp = c & 0x07; len = 4; }
        else { out.push_back('?'); ++i; continue; }  // a stray continuation byte
        if (i + len > s.size()) { out.push_back('?'); break; }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(ok ? cp : '?');
        i += ok ? len : 1;
    }
    return out;
}

bool FontAtlas::Load(const std::string& regularFile, const std::string& boldFile, std::string& error) {
    std::vector<uint8_t> regular = ReadFile(regularFile);
    if (regular.empty()) {
        error = "cannot read the font " + regularFile;
        return false;
    }
    std::vector<uint8_t> bold = ReadFile(boldFile);
    if (bold.empty()) bold = regular;

    codepoints_.clear();
    for (uint32_t c = 32; c < 127; ++c) codepoints_.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codepoints_.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2665u, 0x2713u,
                       0x2715u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x25B6u, 0x23F8u})
        codepoints_.push_back(c);
    index_.clear();
    for (size_t i = 0; i < codepoints_.size(); ++i) index_[codepoints_[i]] = int(i);

    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
        error = "not a TrueType font: " + regularFile;
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = asc * unit;
    descent_ = desc * unit;
    lineHeight_ = (asc - desc + gap) * unit;

    height_ = kPackHeight;
    pixels_.assign(size_t(width_) * height_, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, 2, nullptr)) {
        error = "cannot start packing the font atlas";
        return false;
    }
    bakes_.clear();
    struct Plan {
        bool bold;
        float size;
        int oversample;
    };
    for (Plan p : {Plan{false, 30, 2}, Plan{false, 80, 1}, Plan{true, 30, 2}, Plan{true, 80, 1}}) {
        Baked b;
        b.size = p.size;
        b.oversample = p.oversample;
        b.bold = p.bold;
        b.chars.resize(codepoints_.size() * sizeof(stbtt_packedchar));
        stbtt_pack_range range{};
        range.font_size = p.size;
        range.array_of_unicode_codepoints = reinterpret_cast<int*>(codepoints_.data());
        range.num_chars = int(codepoints_.size());
        range.chardata_for_range = reinterpret_cast<stbtt_packedchar*>(b.chars.data());
        stbtt_PackSetOversampling(&pc, p.oversample, p.oversample);
        const std::vector<uint8_t>& file = p.bold ? bold : regular;
        if (!stbtt_PackFontRanges(&pc, file.data(), 0, &range, 1)) {
            stbtt_PackEnd(&pc);
            error = "the font atlas is too small for the text sizes";
            return false;
        }
        bakes_.push_back(std::move(b));
    }
    stbtt_PackEnd(&pc);
    // Only the rows the glyphs took are kept (and uploaded), a little under half of the packing area.
    int used = 1;
    for (const Baked& b : bakes_)
        for (size_t i = 0; i < codepoints_.size(); ++i) used = std::max(used, int(Chars(b.chars)[i].y1) + 1);
    height_ = std::min(height_, used);
    pixels_.resize(size_t(width_) * height_);
    loaded_ = true;
    return true;
}

const FontAtlas::Baked& FontAtlas::Pick(float px, bool bold) const {
    const Baked* best = nullptr;
    for (const Baked& b : bakes_) {
        if (b.bold != bold) continue;
        // The smallest bake big enough, else the biggest there is.
        bool enough = b.size >= px * 0.9f, bestEnough = best && best->size >= px * 0.9f;
        if (!best || (enough && (!bestEnough || b.size < best->size)) || (!enough && !bestEnough && b.size > best->size))
            best = &b;
    }
    return best ? *best : bakes_.front();
}

int FontAtlas::IndexOf(uint32_t cp) const {
    if (cp == '\t') cp = ' ';
    auto it = index_.find(cp);
    if (it != index_.end()) return it->second;
    return index_.at('?');
}

float FontAtlas::Layout(std::string_view utf8, float px, bool bold, glm::vec2 origin,
                        const std::function<void(const Quad&)>& emit) const {
    if (!loaded_) return 0;
    const Baked& b = Pick(px, bold);
    float k = px / b.size;
    float x = 0, y = 0;  // stb's pen, in baked pixels, y down
    for (uint32_t cp : DecodeUtf8(utf8)) {
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(Chars(b.chars), width_, height_, IndexOf(cp), &x, &y, &q, 0);
        if (emit && q.x1 > q.x0) {
            Quad out;
            out.rect = {origin.x + q.x0 * k, origin.y - q.y1 * k, origin.x + q.x1 * k, origin.y - q.y0 * k};
            out.uv = {q.s0, q.t0, q.s1, q.t1};
            emit(out);
        }
    }
    return x * k;
}

float FontAtlas::Measure(std::string_view utf8, float px, bool bold) const { return Layout(utf8, px, bold, {0, 0}, nullptr); }

std::vector<std::string> FontAtlas::Wrap(std::string_view text, float px, bool bold, float width) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && Measure(candidate, px, bold) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace frontend
