/*
 * Paints building windows, road, pavement, character looks and interface icons in code instead of
 * loading them. The three surface tiles write their RGBA bytes directly, while looks and icons are
 * layered shape by shape on a floating-point canvas that is turned into bytes at the end, so in
 * those the order of the drawing calls decides what covers what. Names choose the picture and the
 * colour without regard to case, and a name that matches nothing still gets a colour worked out
 * from its text. Nothing is kept between calls and the random-looking grain starts from fixed
 * seeds, so the same request gives the same pixels.
 */
#include "frontend/gl/ProceduralArt.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace frontend {

namespace {

constexpr float kPi = 3.14159265358979f;

// Goes through unsigned char because std::tolower is undefined for the negative values that a
// plain char may hold for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// This is 32-bit FNV-1a, relying on unsigned wrap-around. Unlike std::hash, its result is the same
// with every standard library, so a colour derived from a name does not change between platforms.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Takes the hash modulo 360 as a hue at full saturation, then squeezes each channel into 0.25 to
// 0.9 so that no colour comes out black or glaring. For h = 90 the hue is 1.5 and x is 0.5, so c
// is (0.5, 1, 0) and the result is (0.575, 0.9, 0.25).
glm::vec3 HashColor(uint32_t h) {
    float hue = float(h % 360) / 60.0f;
    float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    glm::vec3 c = hue < 1 ? glm::vec3(1, x, 0) : hue < 2 ? glm::vec3(x, 1, 0) : hue < 3 ? glm::vec3(0, 1, x)
                : hue < 4 ? glm::vec3(0, x, 1) : hue < 5 ? glm::vec3(x, 0, 1) : glm::vec3(1, 0, x);
    return 0.25f + 0.65f * c;
}

// A small painter: shapes are tests on points of the unit square (origin bottom-left, y up), drawn with
// 4 x 4 samples per pixel and blended over what is there. A shape that knows its bounds (x0, y0, x1, y1 in
// the unit square) is tested only on the pixels under them.
class Painter {
public:
    // The canvas starts fully transparent, so whatever no shape covers keeps alpha 0 in the
    // finished texture.
    Painter(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, glm::vec4(0.0f)) {}
    template <class Inside>
    void Fill(const Inside& inside, glm::vec4 color, glm::vec4 bounds = {0, 0, 1, 1}) {
        // The pixels the bounds touch, and one more on each side so that no sample on an edge is missed.
        const int x0 = std::max(0, int(std::floor(bounds.x * w_)) - 1), x1 = std::min(w_, int(std::ceil(bounds.z * w_)) + 1);
        // Rows count down from the top while y counts up, so the upper bound gives the first row
        // and the lower bound the last. With 64 rows and bounds of y from 0.25 to 0.5, the edges
        // are rows 32 and 48, and the loop covers 31 to 48 with the margin. The clamping also lets
        // a shape reach past the unit square: what sticks out is cut off.
        const int y0 = std::max(0, int(std::floor((1.0f - bounds.w) * h_)) - 1), y1 = std::min(h_, int(std::ceil((1.0f - bounds.y) * h_)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // Samples sit at the centres of a 4 x 4 grid inside the pixel, at offsets
                        // 0.125, 0.375, 0.625 and 0.875. Subtracting from 1 makes row 0 the top of
                        // the picture.
                        glm::vec2 p{(x + (sx + 0.5f) / 4) / w_, 1.0f - (y + (sy + 0.5f) / 4) / h_};
                        hits += inside(p);
                    }
                if (!hits) continue;
                // The share of samples hit scales the alpha, which smooths the edges: 8 hits of 16
                // with an opaque colour blend as alpha 0.5.
                float a = color.a * hits / 16.0f;
                glm::vec4& d = px_[size_t(y) * w_ + x];
                float outA = a + d.a * (1 - a);
                // Source-over blending with colour that is not premultiplied, hence the division
                // by the resulting alpha. White at alpha 0.5 over an empty pixel gives 1 * 0.5 /
                // 0.5 = 1, so the edge stays white and merely translucent instead of picking up
                // the black of the empty canvas. The test on outA avoids dividing by zero.
                glm::vec3 rgb = outA > 0 ? (glm::vec3(color) * a + glm::vec3(d) * d.a * (1 - a)) / outA : glm::vec3(0);
                d = glm::vec4(rgb, outA);
            }
    }
    void Rect(glm::vec4 r, glm::vec4 color) {  // x, y, w, h
        Fill([r](glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; }, color,
             {r.x, r.y, r.x + r.z, r.y + r.w});
    }
    void Circle(glm::vec2 c, float radius, glm::vec4 color) {
        Fill([c, radius](glm::vec2 p) { return glm::distance(p, c) <= radius; }, color, Around(c, radius));
    }
    void Ring(glm::vec2 c, float r0, float r1, glm::vec4 color) {
        Fill([=](glm::vec2 p) { float d = glm::distance(p, c); return d >= r0 && d <= r1; }, color, Around(c, r1));
    }
    // Shrinks the rectangle by the radius on every side and accepts points within the radius of
    // that core, which rounds the corners. A radius of half the height leaves a core of no height
    // and gives semicircular ends, as the 0.1 high bands with radius 0.05 have.
    void RoundRect(glm::vec4 r, float radius, glm::vec4 color) {
        Fill([=](glm::vec2 p) {
            glm::vec2 c{r.x + r.z / 2, r.y + r.w / 2}, half{r.z / 2 - radius, r.w / 2 - radius};
            glm::vec2 q = glm::max(glm::abs(p - c) - half, glm::vec2(0.0f));
            return glm::length(q) <= radius && std::fabs(p.x - c.x) <= r.z / 2 && std::fabs(p.y - c.y) <= r.w / 2;
        }, color, {r.x, r.y, r.x + r.z, r.y + r.w});
    }
    // Even-odd test: a ray to the right of the point flips `in` at every edge it crosses, so
    // concave outlines work and the corners may run either way round. The outline closes itself
    // from the last point to the first. It needs at least one point, since the bounds start from
    // pts.front().
    void Polygon(const std::vector<glm::vec2>& pts, glm::vec4 color) {
        glm::vec2 lo = pts.front(), hi = pts.front();
        for (glm::vec2 q : pts) {
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        Fill([&pts](glm::vec2 p) {
            bool in = false;
            // j trails i by one and starts at the last point, which supplies the closing edge. The
            // y comparison comes first because it rules out horizontal edges, for which the
            // division after it would be by zero.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
                if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                    p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            return in;
        }, color, {lo, hi});
    }
    // Accepts points within half the width of the nearest point on the segment, so the ends are
    // round and reach width / 2 beyond a and b. The two ends must differ, because t is divided by
    // the squared length.
    void Line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
        Fill([=](glm::vec2 p) {
            glm::vec2 ab = b - a;
            float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            return glm::distance(p, a + ab * t) <= width / 2;
        }, color, {glm::min(a, b) - width / 2, glm::max(a, b) + width / 2});
    }
    // Rounds to the nearest byte instead of truncating, so 0.5 becomes 128. Rows keep the canvas
    // order, top first, and the colour is stored without being multiplied by alpha.
    platform::Texture Done() const {
        platform::Texture t;
        t.width = w_;
        t.height = h_;
        t.pixels.resize(size_t(w_) * h_ * 4);
        for (size_t i = 0; i < px_.size(); ++i)
            for (int k = 0; k < 4; ++k)
                t.pixels[i * 4 + k] = uint8_t(std::lround(glm::clamp(px_[i][k], 0.0f, 1.0f) * 255));
        return t;
    }

private:
    static glm::vec4 Around(glm::vec2 c, float radius) { return {c - radius, c + radius}; }
    int w_, h_;
    std::vector<glm::vec4> px_;
};

glm::vec4 C(glm::vec3 c, float a = 1.0f) { return {c, a}; }
const glm::vec4 kWhite{1, 1, 1, 1}, kInk{0.12f, 0.12f, 0.16f, 1}, kGold{1.0f, 0.78f, 0.15f, 1};

// The outline is one unit high around its centre, so `s` is the height of the bolt in the unit
// square: 0.3 at y = 0.2 spans y from 0.05 to 0.35.
std::vector<glm::vec2> Bolt(glm::vec2 c, float s) {
    std::vector<glm::vec2> p = {{0.10f, 0.50f}, {-0.20f, 0.02f}, {0.02f, 0.02f}, {-0.10f, -0.50f},
                                {0.22f, 0.06f}, {0.00f, 0.06f}};
    for (auto& q : p) q = c + q * s;
    return p;
}

// Ten corners 36 degrees apart, starting straight up; even ones lie at the full radius and odd
// ones at 0.45 of it, which makes the five points.
std::vector<glm::vec2> Star(glm::vec2 c, float r) {
    std::vector<glm::vec2> p;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + i * kPi / 5;
        float rr = i % 2 ? r * 0.45f : r;
        p.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * rr);
    }
    return p;
}

// Uses the implicit heart curve (x² + y² - 1)³ - x²y³ <= 0. The factor 2.6 fits it into the
// square: on the centre line y may reach 1, which is 0.45 + 1 / 2.6, about 0.83 of the height.
void Heart(Painter& p, glm::vec4 color) {
    p.Fill([](glm::vec2 q) {
        glm::vec2 v = (q - glm::vec2(0.5f, 0.45f)) * 2.6f;
        float a = v.x * v.x + v.y * v.y - 1;
        return a * a * a - v.x * v.x * v.y * v.y * v.y <= 0;
    }, color);
}

void Portrait(Painter& p, glm::vec3 suit) {
    // The backdrop is the suit colour darkened to 0.55, so that the shoulders and mask painted
    // over it in the full colour stand out.
    p.Circle({0.5f, 0.5f}, 0.48f, C(suit * 0.55f));
    p.RoundRect({0.2f, 0.02f, 0.6f, 0.36f}, 0.12f, C(suit));   // shoulders
    p.Circle({0.5f, 0.58f}, 0.22f, C(suit));                   // the mask
    p.Rect({0.36f, 0.6f, 0.28f, 0.07f}, kWhite);               // the eyes' slit
    p.Rect({0.36f, 0.6f, 0.02f, 0.07f}, kInk);
    p.Polygon(Bolt({0.5f, 0.2f}, 0.3f), kGold);
}

}  // namespace

// Looks for a colour word first, then a digit, then falls back on the hash, so every name gets a
// colour. Words match anywhere, even inside longer ones: "hundred" counts as red.
glm::vec3 ProceduralArt::LookColor(const std::string& rawName) {
    std::string n = Lower(rawName);
    static const std::pair<const char*, glm::vec3> words[] = {
        {"red", {0.85f, 0.1f, 0.1f}},   {"blue", {0.12f, 0.35f, 0.9f}},   {"green", {0.1f, 0.7f, 0.25f}},
        {"yellow", {0.95f, 0.85f, 0.1f}}, {"gold", {0.95f, 0.7f, 0.1f}},  {"orange", {0.98f, 0.5f, 0.08f}},
        {"purple", {0.55f, 0.2f, 0.8f}},  {"pink", {0.95f, 0.4f, 0.7f}},  {"cyan", {0.1f, 0.8f, 0.9f}},
        {"black", {0.12f, 0.12f, 0.15f}}, {"white", {0.92f, 0.92f, 0.95f}}, {"silver", {0.7f, 0.72f, 0.78f}},
        {"grey", {0.5f, 0.5f, 0.55f}},    {"gray", {0.5f, 0.5f, 0.55f}},
    };
    size_t best = std::string::npos;
    glm::vec3 found{0};
    // The word that stands earliest in the name wins, whatever its place in the table: "black_red"
    // finds red at 6 and black at 0, and gives black.
    for (auto& [w, c] : words)
        if (size_t at = n.find(w); at != std::string::npos && at < best) {
            best = at;
            found = c;
        }
    if (best != std::string::npos) return found;
    // Searches from the end, so the last digit decides: "hero12" takes entry 2, the blue. The
    // table needs all ten entries because the digit indexes it directly.
    for (auto it = n.rbegin(); it != n.rend(); ++it)
        if (std::isdigit(static_cast<unsigned char>(*it))) {
            static const glm::vec3 byDigit[] = {{0.7f, 0.72f, 0.78f}, {0.85f, 0.1f, 0.1f},   {0.12f, 0.35f, 0.9f},
                                                {0.1f, 0.7f, 0.25f},  {0.95f, 0.7f, 0.1f},   {0.55f, 0.2f, 0.8f},
                                                {0.12f, 0.12f, 0.15f}, {0.92f, 0.92f, 0.95f}, {0.98f, 0.5f, 0.08f},
                                                {0.1f, 0.8f, 0.9f}};
            return byDigit[*it - '0'];
        }
    return HashColor(Hash(n));
}

platform::Texture ProceduralArt::WindowTexture() {
    // Four bays by four floors. Alpha marks what a pixel is: 0 wall, 128 glass, 255 a lit window.
    const int w = 128, h = 128;
    platform::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.assign(size_t(w) * h * 4, 0);
    uint32_t seed = 12345;
    // A linear congruential generator on wrapping unsigned arithmetic. The top 24 bits fit a float
    // exactly, so the result stays below 1.
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int fy = 0; fy < 4; ++fy)
        for (int bx = 0; bx < 4; ++bx) {
            bool lit = rnd() < 0.3f;
            // An unlit window draws a second random number and a lit one does not, so changing the
            // 0.3 threshold also shifts the numbers that all later windows get.
            glm::vec3 glass = lit ? glm::vec3(1.0f, 0.86f, 0.55f) : glm::vec3(0.35f, 0.5f, 0.65f) * (0.8f + 0.3f * rnd());
            for (int y = fy * 32 + 8; y < fy * 32 + 26; ++y)
                for (int x = bx * 32 + 6; x < bx * 32 + 26; ++x) {
                    uint8_t* p = &t.pixels[(size_t(y) * w + x) * 4];
                    bool frame = x == bx * 32 + 16;  // a mullion down the middle
                    // Unlit glass brightens along the rows, from a factor of 0.925 at row 8 of a
                    // bay to about 1.08 at row 25. Even at the largest random tint the blue stays
                    // near 0.78, so the conversion to bytes cannot overflow.
                    glm::vec3 c = frame ? glm::vec3(0.2f) : glass * (lit ? 1.0f : 0.85f + 0.3f * float(y % 32) / 32.0f);
                    p[0] = uint8_t(c.r * 255);
                    p[1] = uint8_t(c.g * 255);
                    p[2] = uint8_t(c.b * 255);
                    p[3] = frame ? 0 : lit ? 255 : 128;
                }
        }
    return t;
}

platform::Texture ProceduralArt::RoadTexture() {
    // Across the road (u): kerb, gutter, asphalt with a white edge line, a dashed centre line; along it (v)
    // one tile is two road widths, with three dashes. 128 x 128 pixels, well under a millisecond to fill.
    const int w = 128, h = 128;
    platform::Texture t;
    t.width = w;
    t.height = h;
    // Filling with 255 sets the alpha once for the whole tile; the loop below writes only the
    // three colour bytes.
    t.pixels.assign(size_t(w) * h * 4, 255);
    uint32_t seed = 777;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres makes u symmetric, so both kerbs come out equally wide: x
            // = 0 and x = 127 both have an edge distance of 0.5 / 128.
            float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
            float edge = std::min(u, 1.0f - u);  // 0 at either kerb, 0.5 in the middle
            // The grain is drawn for every pixel, even where a marking replaces it, so moving or
            // widening a marking leaves the rest of the asphalt unchanged.
            glm::vec3 c = glm::vec3(0.36f, 0.36f, 0.39f) * (0.9f + 0.2f * rnd());  // asphalt grain
            // The first band that matches wins, from the kerb inwards. At 128 pixels the kerb
            // takes columns 0 to 5 (0 and 1 darker), the gutter 6 to 9, the edge line only column
            // 13 and the centre dashes columns 63 and 64, with the far side mirrored. The line
            // bands are so narrow that a smaller texture could miss them altogether.
            if (edge < 0.05f) c = glm::vec3(0.78f, 0.77f, 0.74f) * (edge < 0.015f ? 0.8f : 1.0f);  // kerb stones
            else if (edge < 0.075f) c = glm::vec3(0.26f, 0.26f, 0.28f);  // gutter
            else if (edge > 0.1f && edge < 0.112f) c = glm::vec3(0.92f, 0.92f, 0.88f);  // edge line
            else if (edge > 0.492f && std::fmod(v * 3.0f, 1.0f) < 0.4f) c = glm::vec3(0.95f, 0.85f, 0.35f);  // centre dashes
            uint8_t* p = &t.pixels[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(std::min(1.0f, c.r) * 255);
            p[1] = uint8_t(std::min(1.0f, c.g) * 255);
            p[2] = uint8_t(std::min(1.0f, c.b) * 255);
        }
    return t;
}

platform::Texture ProceduralArt::PavementTexture() {
    // One 2 m tile of paving: four slabs with dark joints, each slab a slightly different stone.
    const int w = 32, h = 32;
    platform::Texture t;
    t.width = w;
    t.height = h;
    t.pixels.assign(size_t(w) * h * 4, 255);
    const float shade[4] = {0.8f, 0.74f, 0.77f, 0.71f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int slab = (x / 16) + 2 * (y / 16);
            // Joints lie only on the first row and column of each slab, so when the tile repeats,
            // neighbouring slabs still have a single one-pixel joint between them.
            bool joint = x % 16 == 0 || y % 16 == 0;
            // The grain is a fixed pattern of five steps adding 0 to 0.03. At x = 3, y = 2 the
            // remainder is 47 % 5 = 2, which adds 0.015 to slab 0 and gives 0.815.
            float g = joint ? 0.48f : shade[slab] + 0.03f * float((x * 7 + y * 13) % 5) / 4.0f;
            uint8_t* p = &t.pixels[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(g * 255);
            p[1] = uint8_t(g * 0.97f * 255);
            p[2] = uint8_t(g * 0.92f * 255);
        }
    return t;
}

platform::Texture ProceduralArt::LookTexture(const std::string& name) {
    if (Lower(name) == "windows") return WindowTexture();
    glm::vec3 suit = LookColor(name);
    // The trim must contrast with the suit, so a weighted brightness above 0.6 gets red and
    // anything darker gets gold. Yellow comes to 0.805 and takes red; red comes to 0.325 and takes
    // gold.
    glm::vec3 trim = glm::dot(suit, glm::vec3(0.3f, 0.6f, 0.1f)) > 0.6f ? glm::vec3(0.8f, 0.1f, 0.1f) : glm::vec3(1.0f, 0.8f, 0.15f);
    Painter p(64, 64);
    p.Rect({0, 0, 1, 1}, C(suit));
    p.Rect({0, 0.08f, 1, 0.09f}, C(trim));  // the belt
    // Each suit colour has its own emblem, so the looks differ by more than their colour. (The limbs take
    // the plain colour of the left edge; the emblem keeps to the middle.)
    const glm::vec2 at{0.5f, 0.6f};
    const bool gold = suit.r > 0.6f && suit.g > 0.5f && suit.b < 0.4f;
    // Gold is tested first because its red exceeds its green and it would otherwise share emblem 0
    // with the reds. Ties go to blue, and the greys, white and black in the table lean slightly
    // blue, so they get the star.
    const int emblem = gold ? 3 : suit.b >= std::max(suit.r, suit.g) ? 1 : suit.g > suit.r ? 2 : 0;
    switch (emblem) {
        case 0:  // a bolt in a white ring
            p.Circle(at, 0.26f, C(glm::vec3(1.0f)));
            // Covers all but the outer 0.04 of the white disc, which is what leaves the ring.
            p.Circle(at, 0.22f, C(suit * 0.8f));
            p.Polygon(Bolt(at, 0.42f), C(trim));
            break;
        case 1:  // a white star on a dark disc, and a white collar
            p.Rect({0.2f, 0.9f, 0.6f, 0.1f}, C(glm::vec3(0.95f)));
            p.Circle(at, 0.25f, C(suit * 0.55f));
            p.Polygon(Star(at, 0.22f), C(glm::vec3(1.0f)));
            break;
        case 2:  // two chevrons pointing up, like a climber's badge
            for (int i = 0; i < 2; ++i) {
                float y = 0.45f + 0.16f * float(i);
                p.Polygon({{0.26f, y}, {0.5f, y + 0.16f}, {0.74f, y}, {0.74f, y + 0.07f}, {0.5f, y + 0.23f}, {0.26f, y + 0.07f}}, C(trim));
            }
            break;
        default:  // a dark diamond with a gold bolt
            p.Polygon({{0.5f, 0.88f}, {0.76f, 0.6f}, {0.5f, 0.32f}, {0.24f, 0.6f}}, C(glm::vec3(0.12f, 0.1f, 0.08f)));
            p.Polygon(Bolt(at, 0.36f), C(glm::vec3(1.0f, 0.85f, 0.2f)));
            break;
    }
    return p.Done();
}

// Names starting with "glyph " give white silhouettes, those starting with "portrait" a coloured
// figure, and the rest must match exactly. Shapes are given in the unit square, so `size` changes
// only the resolution.
platform::Texture ProceduralArt::Icon(const std::string& name, int size) {
    std::string n = Lower(name);
    Painter p(size, size);
    const glm::vec2 mid{0.5f, 0.5f};
    if (n.rfind("glyph ", 0) == 0) {
        // White silhouettes for the ability buttons, tinted like the label beside them (y runs up).
        const glm::vec4 ink{1, 1, 1, 1};
        if (n == "glyph fist") {
            for (int i = 0; i < 4; ++i) p.RoundRect({0.2f + i * 0.15f, 0.5f, 0.13f, 0.3f}, 0.06f, ink);
            p.RoundRect({0.2f, 0.2f, 0.58f, 0.36f}, 0.1f, ink);
            p.Polygon({{0.78f, 0.5f}, {0.9f, 0.42f}, {0.88f, 0.26f}, {0.74f, 0.22f}}, ink);
        } else if (n == "glyph boot") {
            p.Polygon({{0.3f, 0.9f}, {0.56f, 0.9f}, {0.56f, 0.46f}, {0.86f, 0.36f}, {0.9f, 0.2f}, {0.3f, 0.2f}}, ink);
            p.Rect({0.26f, 0.1f, 0.66f, 0.08f}, ink);
        } else if (n == "glyph flame") {
            p.Fill([](glm::vec2 q) {
                glm::vec2 v = q - glm::vec2(0.5f, 0.34f);
                float tip = 0.6f;
                // A disc with a tongue above it whose half-width shrinks from 0.25 to nothing at
                // the tip, while the sine sways its middle line. At v.y = 0.3 the half-width is
                // 0.125 and the middle lies about 0.034 to the left.
                return glm::length(v) < 0.25f || (v.y > 0 && v.y < tip && std::fabs(v.x + 0.08f * std::sin(v.y * 9.0f)) < 0.25f * (1 - v.y / tip));
            }, ink);
        } else if (n == "glyph whirlwind") {
            // A funnel of bands, widest at the top, each a little to the side of the one above.
            const float bands[][3] = {{0.12f, 0.78f, 0.76f}, {0.2f, 0.63f, 0.62f}, {0.3f, 0.49f, 0.48f}, {0.4f, 0.36f, 0.33f}, {0.46f, 0.22f, 0.2f}};
            for (const auto& b : bands) p.RoundRect({b[0], b[1], b[2], 0.1f}, 0.05f, ink);
        } else if (n == "glyph picture") {
            // A landscape: two hills under a sun, the usual sign for "a picture goes here".
            p.Circle({0.68f, 0.7f}, 0.1f, ink);
            p.Polygon({{0.1f, 0.2f}, {0.38f, 0.62f}, {0.58f, 0.32f}, {0.68f, 0.44f}, {0.9f, 0.2f}}, ink);
        } else {
            // An unknown glyph becomes a plain bolt, so a button is never left empty.
            p.Polygon(Bolt(mid, 0.85f), ink);
        }
        return p.Done();
    }
    if (n.rfind("portrait", 0) == 0) {
        // The whole name goes to the colour lookup, so "portrait red" and "portrait1" both come
        // out red.
        Portrait(p, LookColor(name));
    } else if (n == "coin") {
        p.Circle(mid, 0.46f, C({0.8f, 0.55f, 0.05f}));
        p.Circle(mid, 0.38f, kGold);
        p.Rect({0.44f, 0.25f, 0.12f, 0.5f}, C({0.8f, 0.55f, 0.05f}));
        p.Rect({0.34f, 0.56f, 0.32f, 0.08f}, C({0.8f, 0.55f, 0.05f}));
        p.Rect({0.34f, 0.36f, 0.32f, 0.08f}, C({0.8f, 0.55f, 0.05f}));
    } else if (n == "heart") {
        Heart(p, C({0.9f, 0.12f, 0.2f}));
    } else if (n == "lock") {
        // The shackle is a full ring; the body drawn next hides its lower part, so the order
        // matters.
        p.Ring({0.5f, 0.6f}, 0.16f, 0.24f, C({0.75f, 0.75f, 0.8f}));
        p.RoundRect({0.2f, 0.1f, 0.6f, 0.48f}, 0.06f, kGold);
        p.Circle({0.5f, 0.36f}, 0.07f, kInk);
        p.Rect({0.47f, 0.18f, 0.06f, 0.16f}, kInk);
    } else if (n == "star") {
        p.Polygon(Star(mid, 0.47f), kGold);
    } else if (n == "punch") {
        p.Circle(mid, 0.47f, C({0.95f, 0.45f, 0.1f}));
        p.RoundRect({0.27f, 0.25f, 0.46f, 0.44f}, 0.1f, C({0.98f, 0.8f, 0.62f}));
        for (int i = 0; i < 4; ++i) p.Line({0.33f + i * 0.11f, 0.69f}, {0.33f + i * 0.11f, 0.52f}, 0.02f, kInk);
    } else if (n == "kick") {
        p.Circle(mid, 0.47f, C({0.2f, 0.55f, 0.95f}));
        p.Polygon({{0.35f, 0.8f}, {0.55f, 0.8f}, {0.55f, 0.42f}, {0.8f, 0.36f}, {0.8f, 0.22f}, {0.35f, 0.22f}}, kWhite);
    } else if (n == "fire") {
        p.Circle(mid, 0.47f, C({0.35f, 0.05f, 0.05f}));
        p.Fill([](glm::vec2 q) {
            glm::vec2 v = q - glm::vec2(0.5f, 0.38f);
            return glm::length(v) < 0.24f || (v.y > 0 && std::fabs(v.x) < 0.24f * (1 - v.y / 0.48f) && v.y < 0.48f);
        }, C({1.0f, 0.45f, 0.05f}));
        p.Circle({0.5f, 0.34f}, 0.13f, C({1.0f, 0.9f, 0.3f}));
    } else if (n == "storm") {
        p.Circle(mid, 0.47f, C({0.25f, 0.3f, 0.45f}));
        p.Circle({0.38f, 0.6f}, 0.15f, kWhite);
        p.Circle({0.58f, 0.64f}, 0.19f, kWhite);
        p.RoundRect({0.22f, 0.45f, 0.56f, 0.16f}, 0.08f, kWhite);
        p.Polygon(Bolt({0.5f, 0.3f}, 0.4f), kGold);
    } else if (n == "bolt") {
        p.Circle(mid, 0.47f, C({0.85f, 0.1f, 0.1f}));
        p.Polygon(Bolt(mid, 0.8f), kGold);
    } else if (n == "jump") {
        p.Circle(mid, 0.47f, C({0.15f, 0.7f, 0.35f}));
        p.Polygon({{0.5f, 0.8f}, {0.78f, 0.5f}, {0.6f, 0.5f}, {0.6f, 0.22f}, {0.4f, 0.22f}, {0.4f, 0.5f}, {0.22f, 0.5f}}, kWhite);
    } else if (n == "pause") {
        // Only the panel is translucent: the opaque bars painted over it raise the alpha back to 1
        // where they lie.
        p.RoundRect({0.08f, 0.08f, 0.84f, 0.84f}, 0.18f, C({0.15f, 0.15f, 0.2f}, 0.85f));
        p.Rect({0.32f, 0.25f, 0.12f, 0.5f}, kWhite);
        p.Rect({0.56f, 0.25f, 0.12f, 0.5f}, kWhite);
    } else if (n == "play") {
        p.RoundRect({0.06f, 0.14f, 0.88f, 0.72f}, 0.14f, C({0.2f, 0.65f, 0.3f}));
        p.Polygon({{0.4f, 0.3f}, {0.4f, 0.7f}, {0.7f, 0.5f}}, kWhite);
    } else if (n == "back") {
        p.Circle(mid, 0.47f, C({0.2f, 0.5f, 0.9f}));
        p.Polygon({{0.25f, 0.5f}, {0.52f, 0.77f}, {0.52f, 0.6f}, {0.75f, 0.6f}, {0.75f, 0.4f}, {0.52f, 0.4f}, {0.52f, 0.23f}}, kWhite);
    } else if (n == "next") {
        p.Circle(mid, 0.47f, C({0.2f, 0.5f, 0.9f}));
        // The back arrow mirrored, with x replaced by 1 - x; a change to one shape belongs in the
        // other as well.
        p.Polygon({{0.75f, 0.5f}, {0.48f, 0.23f}, {0.48f, 0.4f}, {0.25f, 0.4f}, {0.25f, 0.6f}, {0.48f, 0.6f}, {0.48f, 0.77f}}, kWhite);
    } else if (n == "close") {
        p.Circle(mid, 0.47f, C({0.85f, 0.15f, 0.15f}));
        p.Line({0.32f, 0.32f}, {0.68f, 0.68f}, 0.11f, kWhite);
        p.Line({0.32f, 0.68f}, {0.68f, 0.32f}, 0.11f, kWhite);
    } else if (n == "sound") {
        p.Polygon({{0.15f, 0.38f}, {0.32f, 0.38f}, {0.52f, 0.2f}, {0.52f, 0.8f}, {0.32f, 0.62f}, {0.15f, 0.62f}}, kWhite);
        // Sound waves: arcs right of the cone.
        p.Fill([](glm::vec2 q) {
            float d = glm::distance(q, glm::vec2(0.5f, 0.5f));
            return q.x > 0.56f && ((d >= 0.16f && d <= 0.21f) || (d >= 0.28f && d <= 0.33f));
        }, kWhite);
    } else if (n == "settings") {
        glm::vec4 g = C({0.7f, 0.72f, 0.78f});
        // Eight thick spokes, 45 degrees apart, run out from the middle. The disc of radius 0.33
        // then hides their inner parts, so only the teeth show.
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4;
            glm::vec2 d{std::cos(a), std::sin(a)};
            p.Line(mid, mid + d * 0.45f, 0.16f, g);
        }
        p.Circle(mid, 0.33f, g);
        p.Circle(mid, 0.13f, kInk);
    } else if (n == "home") {
        p.Polygon({{0.5f, 0.85f}, {0.9f, 0.5f}, {0.1f, 0.5f}}, C({0.9f, 0.3f, 0.2f}));
        p.Rect({0.22f, 0.12f, 0.56f, 0.4f}, kWhite);
        p.Rect({0.43f, 0.12f, 0.14f, 0.24f}, C({0.45f, 0.3f, 0.15f}));
    } else if (n == "car") {
        glm::vec4 body = C({0.9f, 0.2f, 0.15f});
        p.RoundRect({0.06f, 0.3f, 0.88f, 0.24f}, 0.06f, body);
        p.Polygon({{0.25f, 0.52f}, {0.35f, 0.72f}, {0.66f, 0.72f}, {0.78f, 0.52f}}, body);
        p.Polygon({{0.32f, 0.54f}, {0.39f, 0.67f}, {0.63f, 0.67f}, {0.71f, 0.54f}}, C({0.6f, 0.85f, 1.0f}));
        p.Circle({0.27f, 0.3f}, 0.1f, kInk);
        p.Circle({0.73f, 0.3f}, 0.1f, kInk);
    } else if (n == "shop") {
        p.RoundRect({0.18f, 0.1f, 0.64f, 0.58f}, 0.08f, C({0.95f, 0.55f, 0.1f}));
        // The ring is centred on the top edge of the bag, at 0.1 + 0.58 = 0.68, and has its
        // colour, so the lower half merges and the upper half reads as a handle.
        p.Ring({0.5f, 0.68f}, 0.12f, 0.18f, C({0.95f, 0.55f, 0.1f}));
    } else if (n == "time") {
        p.Circle(mid, 0.46f, kWhite);
        p.Ring(mid, 0.38f, 0.46f, C({0.2f, 0.5f, 0.9f}));
        p.Line(mid, {0.5f, 0.78f}, 0.07f, kInk);
        p.Line(mid, {0.7f, 0.5f}, 0.07f, kInk);
    } else if (n == "enemy") {
        p.Circle({0.5f, 0.56f}, 0.36f, kWhite);
        p.RoundRect({0.32f, 0.12f, 0.36f, 0.3f}, 0.06f, kWhite);
        p.Circle({0.37f, 0.56f}, 0.1f, kInk);
        p.Circle({0.63f, 0.56f}, 0.1f, kInk);
    } else if (n == "logo") {
        p.Polygon(Star(mid, 0.48f), C({0.85f, 0.1f, 0.1f}));
        p.Polygon(Bolt(mid, 0.7f), kGold);
    } else if (n == "privacy") {
        p.Polygon({{0.5f, 0.92f}, {0.85f, 0.78f}, {0.8f, 0.35f}, {0.5f, 0.08f}, {0.2f, 0.35f}, {0.15f, 0.78f}}, C({0.2f, 0.5f, 0.9f}));
        // The two strokes share the point (0.46, 0.36), where their round ends close the corner of
        // the tick.
        p.Line({0.33f, 0.5f}, {0.46f, 0.36f}, 0.08f, kWhite);
        p.Line({0.46f, 0.36f}, {0.7f, 0.64f}, 0.08f, kWhite);
    } else if (n == "games") {
        glm::vec4 c = C({0.6f, 0.3f, 0.9f});
        p.RoundRect({0.08f, 0.08f, 0.38f, 0.38f}, 0.08f, c);
        p.RoundRect({0.54f, 0.08f, 0.38f, 0.38f}, 0.08f, c);
        p.RoundRect({0.08f, 0.54f, 0.38f, 0.38f}, 0.08f, c);
        p.RoundRect({0.54f, 0.54f, 0.38f, 0.38f}, 0.08f, c);
    } else {
        // An unknown name still gets a recognisable tile: the hash fixes the colour, the inner
        // square is mixed 35% towards white and the star darkened to 0.6, so the three layers stay
        // distinct for any hue.
        glm::vec3 c = HashColor(Hash(n));
        p.RoundRect({0.06f, 0.06f, 0.88f, 0.88f}, 0.2f, C(c));
        p.RoundRect({0.16f, 0.16f, 0.68f, 0.68f}, 0.14f, C(glm::mix(c, glm::vec3(1), 0.35f)));
        p.Polygon(Star(mid, 0.26f), C(c * 0.6f));
    }
    return p.Done();
}

}  // namespace frontend
