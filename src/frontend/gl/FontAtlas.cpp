/*
 * Bakes a regular and a bold TrueType face into one single-channel image and turns text into
 * textured quads cut from it. Load fills the codepoint list, its index, the four bakes and the
 * pixels; they all follow the order of Characters(), so one number finds a glyph in every bake.
 * Layout decodes the text, picks a bake and scales its glyphs to the size asked for, and Measure
 * and Wrap go through Layout, so measured widths match drawn ones. KeepOwnGlyphs stands apart: it
 * rewrites a font file and needs no loaded atlas.
 */
#include "frontend/gl/FontAtlas.hpp"

#include <algorithm>
#include <fstream>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace frontend {

namespace {

// Opening at the end makes tellg() give the size. A missing, empty or half-read file all come back
// as an empty vector, so callers need only test empty().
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

// Record i belongs to codepoints_[i]. The bytes are cast back here so that the header can do
// without stb's types.
const stbtt_packedchar* Chars(const std::vector<uint8_t>& raw) { return reinterpret_cast<const stbtt_packedchar*>(raw.data()); }

}  // namespace

// Malformed bytes become '?' and decoding goes on. A good sequence gathers six bits per
// continuation byte: E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the euro sign.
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
        // A sequence cut off by the end of the text gives a single '?'. The test also keeps the
        // s[i + k] reads below inside the string.
        if (i + len > s.size()) { out.push_back('?'); break; }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(ok ? cp : '?');
        // After a bad sequence only its lead byte is skipped, so a good character right behind it
        // survives: C3 41 gives '?' and then 'A'.
        i += ok ? len : 1;
    }
    return out;
}

// The regular face is required. loaded_ is set last, so a new atlas whose Load failed lays out
// nothing and measures 0.
bool FontAtlas::Load(const std::string& regularFile, const std::string& boldFile, std::string& error) {
    std::vector<uint8_t> regular = ReadFile(regularFile);
    if (regular.empty()) {
        error = "cannot read the font " + regularFile;
        return false;
    }
    std::vector<uint8_t> bold = ReadFile(boldFile);
    // A missing bold face is no error: the bold bakes are made from the regular file, so Pick
    // finds bakes for both weights.
    if (bold.empty()) bold = regular;

    codepoints_ = Characters();
    index_.clear();
    for (size_t i = 0; i < codepoints_.size(); ++i) index_[codepoints_[i]] = int(i);

    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
        error = "not a TrueType font: " + regularFile;
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // At a height of one pixel the metrics come out per pixel of size, and the accessors only
    // multiply. stb scales by ascent minus descent, so ascent_ - descent_ is 1; desc is negative,
    // which is why the line height subtracts it.
    float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = asc * unit;
    descent_ = desc * unit;
    lineHeight_ = (asc - desc + gap) * unit;

    height_ = kPackHeight;
    pixels_.assign(size_t(width_) * height_, 0);
    stbtt_pack_context pc;
    // A stride of 0 means rows of exactly width_ bytes. The 2 pixels of padding keep linear
    // filtering from picking up a neighbouring glyph.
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
    // The four bakes share one packing context and so one image. Pick chooses among them by weight
    // and size.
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
        // Oversampling applies to the ranges packed after it, so it must be set before each bake.
        stbtt_PackSetOversampling(&pc, p.oversample, p.oversample);
        const std::vector<uint8_t>& file = p.bold ? bold : regular;
        // stb returns 0 when some glyph found no room. The context owns memory, so it is ended on
        // this way out too.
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
    // Rows are stored top first, so cutting the tail moves no glyph. Layout hands this smaller
    // height_ to stb, which divides by it for the texture coordinates, so the height and the
    // uploaded image must stay in step.
    height_ = std::min(height_, used);
    pixels_.resize(size_t(width_) * height_);
    loaded_ = true;
    return true;
}

// Control codes (0 to 31, 127 to 159) are left out. '?' must stay in the list because IndexOf
// falls back on it. Load and KeepOwnGlyphs both use this list, so a cut-down font still has what a
// bake asks for.
std::vector<uint32_t> FontAtlas::Characters() {
    std::vector<uint32_t> out;
    for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) out.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2665u, 0x2713u,
                       0x2715u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x25B6u, 0x23F8u})
        out.push_back(c);
    return out;
}

namespace {

// TrueType numbers are big-endian. Reading byte by byte works at any alignment and on any host.
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
// Put16 and Put32 overwrite in place, so the vector must already reach past the bytes written.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
}
// The TrueType checksum: big-endian 32-bit words added with wrap-around, a short last word filled
// with zeros. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
uint32_t TableSum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; i += 4) {
        uint8_t word[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 && i + k < n; ++k) word[k] = p[i + k];
        sum += Be32(word);
    }
    return sum;
}

}  // namespace

// Works in three passes: check the directory and tables, follow the characters to the glyphs they
// need, then write new outlines and a new file around them. Bounds are checked before the tables
// are read, and each refusal goes through fail, which sets `error` and returns an empty vector.
std::vector<uint8_t> FontAtlas::KeepOwnGlyphs(const std::vector<uint8_t>& ttf, std::string& error) {
    struct Table {
        uint32_t tag, offset, length;
    };
    auto tagOf = [](const char* t) { return Be32(reinterpret_cast<const uint8_t*>(t)); };
    auto fail = [&](const std::string& why) {
        error = "the font cannot be cut down: " + why;
        return std::vector<uint8_t>();
    };
    if (ttf.size() < 12) return fail("it is too short");
    const uint8_t* f = ttf.data();
    uint32_t version = Be32(f);
    if (version != 0x00010000u && version != tagOf("true")) return fail("it is not a TrueType font");
    std::vector<Table> tables;
    for (uint32_t i = 0, n = Be16(f + 4); i < n; ++i) {
        // Records of 16 bytes follow the 12-byte header: tag, checksum, offset, length. The old
        // checksum is skipped since new ones are worked out below.
        size_t rec = 12 + size_t(i) * 16;
        if (rec + 16 > ttf.size()) return fail("its table directory is cut off");
        Table t{Be32(f + rec), Be32(f + rec + 8), Be32(f + rec + 12)};
        if (size_t(t.offset) + t.length > ttf.size()) return fail("a table lies past its end");
        tables.push_back(t);
    }
    auto find = [&](const char* tag) -> const Table* {
        for (const Table& t : tables)
            if (t.tag == tagOf(tag)) return &t;
        return nullptr;
    };
    const Table *head = find("head"), *maxp = find("maxp"), *loca = find("loca"), *glyf = find("glyf");
    for (const char* need : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"})
        if (!find(need)) return fail(std::string("it has no ") + need + " table");
    // These lengths cover the fields read next: two bytes at 50 in head and two at 4 in maxp.
    if (head->length < 54 || maxp->length < 6) return fail("its head or maxp table is too short");
    const int glyphs = Be16(f + maxp->offset + 4);
    const bool longOffsets = Be16(f + head->offset + 50) != 0;
    // The index has one entry more than there are glyphs, because a glyph ends where the next one
    // starts.
    if (loca->length < size_t(glyphs + 1) * (longOffsets ? 4 : 2)) return fail("its glyph index is too short");
    // Short offsets are stored halved: entries 100 and 150 mean bytes 200 to 300 of glyf. Equal
    // ends mean a glyph without an outline; false means a range that runs backwards or past the
    // table.
    auto span = [&](int g, uint32_t& from, uint32_t& to) {
        const uint8_t* l = f + loca->offset;
        from = longOffsets ? Be32(l + 4 * g) : 2u * Be16(l + 2 * g);
        to = longOffsets ? Be32(l + 4 * (g + 1)) : 2u * Be16(l + 2 * (g + 1));
        return from <= to && to <= glyf->length;
    };

    // The glyphs to keep: the missing glyph, each character's, and every part of a composite one.
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), 0)) return fail("stb_truetype cannot read it");
    std::vector<bool> keep(size_t(glyphs), false);
    std::vector<int> todo{0};
    for (uint32_t c : Characters())
        if (int g = stbtt_FindGlyphIndex(&info, int(c)); g > 0 && g < glyphs) todo.push_back(g);
    // Marking a glyph in keep before looking at its parts means shared parts are handled once and
    // composites that refer to each other in a circle still end.
    while (!todo.empty()) {
        int g = todo.back();
        todo.pop_back();
        if (keep[size_t(g)]) continue;
        keep[size_t(g)] = true;
        uint32_t from, to;
        if (!span(g, from, to)) return fail("glyph " + std::to_string(g) + " lies outside its outlines");
        // An outline starts with a 10-byte header whose first number is the signed contour count;
        // below zero it marks a composite. Others have no parts to follow.
        if (to - from < 10 || int16_t(Be16(f + glyf->offset + from)) >= 0) continue;
        // A composite: flags, glyph number, then arguments and a transform whose sizes the flags give.
        for (uint32_t at = from + 10; at + 4 <= to;) {
            uint16_t flags = Be16(f + glyf->offset + at), part = Be16(f + glyf->offset + at + 2);
            if (part < glyphs) todo.push_back(part);
            // Steps over one part, whose size depends on its flags. Flags 0x0029 mean wide
            // arguments, a single scale and more parts to come: 4 + 4 + 2 = 10 bytes to the next
            // one.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            at += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
            if (!(flags & 0x0020)) break;
        }
    }

    // The new outlines and their index (long offsets), glyph numbers unchanged.
    std::vector<uint8_t> newGlyf, newLoca(size_t(glyphs + 1) * 4);
    for (int g = 0; g < glyphs; ++g) {
        // The offset is written before the test that skips a glyph, so a dropped glyph starts
        // where the next one does and reads as empty.
        Put32(newLoca, size_t(g) * 4, uint32_t(newGlyf.size()));
        uint32_t from, to;
        if (!keep[size_t(g)] || !span(g, from, to)) continue;
        newGlyf.insert(newGlyf.end(), f + glyf->offset + from, f + glyf->offset + to);
        newGlyf.resize((newGlyf.size() + 3) & ~size_t(3));
    }
    Put32(newLoca, size_t(glyphs) * 4, uint32_t(newGlyf.size()));

    // The file: the tables stb_truetype reads, in tag order, each on four bytes, with their checksums.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"}) {
        std::vector<uint8_t> bytes;
        if (std::string_view(tag) == "glyf") bytes = newGlyf;
        else if (std::string_view(tag) == "loca") bytes = newLoca;
        else {
            const Table* t = find(tag);
            bytes.assign(f + t->offset, f + t->offset + t->length);
        }
        if (std::string_view(tag) == "head") {
            // Must be zero while the checksums are taken, both this table's and the whole file's.
            Put32(bytes, 8, 0);    // the whole file's checksum adjustment, set below
            Put16(bytes, 50, 1);  // long glyph offsets
        }
        out.emplace_back(tagOf(tag), std::move(bytes));
    }
    const uint16_t count = uint16_t(out.size());
    // The largest power of two within the table count, for the directory's search fields. Seven
    // tables give power 4 and log2 2, so the fields hold 64, 2 and 112 - 64 = 48.
    uint16_t power = 1, log2 = 0;
    while (power * 2 <= count) power *= 2, ++log2;
    // Room for the directory comes first, so file.size() is then the offset of the next table to
    // be appended.
    std::vector<uint8_t> file(12 + 16 * size_t(count));
    Put32(file, 0, 0x00010000u);
    Put16(file, 4, count);
    Put16(file, 6, power * 16u);
    Put16(file, 8, log2);
    Put16(file, 10, count * 16u - power * 16u);
    size_t headAt = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const std::vector<uint8_t>& bytes = out[i].second;
        size_t rec = 12 + 16 * i;
        if (out[i].first == tagOf("head")) headAt = file.size();
        Put32(file, rec, out[i].first);
        Put32(file, rec + 4, TableSum(bytes.data(), bytes.size()));
        Put32(file, rec + 8, uint32_t(file.size()));
        Put32(file, rec + 12, uint32_t(bytes.size()));
        file.insert(file.end(), bytes.begin(), bytes.end());
        file.resize((file.size() + 3) & ~size_t(3));
    }
    // Comes last, since the sum covers the directory and all tables. It makes the finished file
    // add up to the constant the format expects.
    Put32(file, headAt + 8, 0xB1B0AFBAu - TableSum(file.data(), file.size()));
    return file;
}

// Allows a bake to be enlarged by about a tenth: 33 px needs 29.7 and takes the 30 bake, 34 px
// needs 30.6 and takes the 80 one, and 100 px gets 80 as the biggest. front() needs a non-empty
// bakes_, which Layout ensures by testing loaded_.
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

// stb's y runs down and the result's runs up, so the quad's bottom q.y1 gives the lower edge. With
// 15 px from the 30 bake k is 0.5, and at origin.y 100 a glyph from -20 to 4 spans 98 to 110.
float FontAtlas::Layout(std::string_view utf8, float px, bool bold, glm::vec2 origin,
                        const std::function<void(const Quad&)>& emit) const {
    if (!loaded_) return 0;
    const Baked& b = Pick(px, bold);
    float k = px / b.size;
    float x = 0, y = 0;  // stb's pen, in baked pixels, y down
    for (uint32_t cp : DecodeUtf8(utf8)) {
        stbtt_aligned_quad q;
        // Moves x on by the glyph's advance. The last 0 turns off snapping to whole pixels, which
        // would be off once scaled by k.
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

// Fills lines greedily, measuring the whole candidate line each time. A single word wider than
// `width` is kept whole on its own line. The `<=` loops let empty pieces through: "" gives one
// empty line, and "a\n" gives "a" and an empty one.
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
                // The space at the break is dropped and the word that did not fit opens the next
                // line.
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
