#include "frontend/gl/UiBatch.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uPixels;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = vec4(aPos / uPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Two programs: plain colour, which reads nothing (most of the screens' pixels: panels, buttons' faces, the
// minimap, the joystick), and words and pictures, which read the font's coverage for a glyph or the texture
// for an icon or a picture. The software renderer runs every branch of a shader for every pixel, so one
// program for both would have the plain pixels read a texture too (half as dear again for the HUD).
const char* kPlainFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* kTexturedFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uFont;
uniform sampler2D uImage;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (vKind > 1.5) c *= texture(uImage, vUv);
    else c.a *= texture(uFont, vUv).r;
    if (c.a <= 0.002) discard;
    outColor = c;
}
)";

bool Overlap(glm::vec4 a, glm::vec4 b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

uint32_t Pack(glm::vec4 c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return uint32_t(std::lround(c.r * 255)) | uint32_t(std::lround(c.g * 255)) << 8 |
           uint32_t(std::lround(c.b * 255)) << 16 | uint32_t(std::lround(c.a * 255)) << 24;
}

// The corners' point between `a` and `b`, as the rasteriser would interpolate it.
template <class V>
V Between(const V& a, const V& b, float t) {
    V v = a;
    v.pos = glm::mix(a.pos, b.pos, t);
    v.uv = glm::mix(a.uv, b.uv, t);
    uint32_t c = 0;
    for (int k = 0; k < 32; k += 8) {
        float x = float((a.color >> k) & 255u), y = float((b.color >> k) & 255u);
        c |= uint32_t(std::lround(x + (y - x) * t)) << k;
    }
    v.color = c;
    return v;
}

}  // namespace

UiBatch::~UiBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool UiBatch::Init(std::string& error) {
    if (!programs_[0].Build(kVs, kPlainFs, error) || !programs_[1].Build(kVs, kTexturedFs, error)) return false;
    for (int i = 0; i < 2; ++i) {
        programs_[i].Use();
        pixelsUniform_[i] = programs_[i].Uniform("uPixels");
        if (GLint u = programs_[i].Uniform("uFont"); u >= 0) glUniform1i(u, 0);
        if (GLint u = programs_[i].Uniform("uImage"); u >= 0) glUniform1i(u, 1);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, kind));
    glBindVertexArray(0);
    return true;
}

void UiBatch::Begin(glm::ivec2 pixels, GLuint font, GLuint icons) {
    pixels_ = glm::max(pixels, glm::ivec2(1));
    font_ = font;
    icons_ = icons;
    used_ = 0;
    glViewport(0, 0, pixels_.x, pixels_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiBatch::End() {
    Flush();
    NoClip();
    glDisable(GL_BLEND);
}

void UiBatch::Flush() {
    if (used_ == 0) return;
    upload_.clear();
    uploadIndices_.clear();
    for (size_t i = 0; i < used_; ++i) {
        const Run& run = runs_[i];
        const uint32_t base = uint32_t(upload_.size());
        upload_.insert(upload_.end(), run.vertices.begin(), run.vertices.end());
        for (uint32_t index : run.indices) uploadIndices_.push_back(base + index);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), upload_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uploadIndices_.size() * sizeof(uint32_t)), uploadIndices_.data(),
                 GL_STREAM_DRAW);
    for (int i = 0; i < 2; ++i) {
        programs_[i].Use();
        glUniform2f(pixelsUniform_[i], float(pixels_.x), float(pixels_.y));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_);
    glActiveTexture(GL_TEXTURE1);
    GLuint bound = ~0u;
    int program = -1;
    size_t first = 0;
    for (size_t i = 0; i < used_; ++i) {
        const Run& run = runs_[i];
        if (run.indices.empty()) continue;
        if (int(run.textured) != program) {
            program = int(run.textured);
            programs_[program].Use();
        }
        GLuint texture = run.texture ? run.texture : icons_;
        if (run.textured && texture != bound) {
            glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(run.indices.size()), GL_UNSIGNED_INT,
                       (const void*)(first * sizeof(uint32_t)));
        ++DrawCounter::Calls();
        first += run.indices.size();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    used_ = 0;
}

UiBatch::Run& UiBatch::RunFor(bool textured, GLuint texture, glm::vec4 bounds) {
    // Back through the latest runs: the shape may join a run of its program (and picture) if nothing drawn
    // after that one lies under it, so what the player sees is as if drawn one by one in order. A few runs
    // back is far enough for a screen's interleaved panels, words and icons.
    const size_t look = 24;
    for (size_t i = used_; i > 0 && used_ - i < look; --i) {
        Run& run = runs_[i - 1];
        if (run.textured == textured && (texture == 0 || run.texture == 0 || run.texture == texture)) {
            if (!run.texture) run.texture = texture;
            return run;
        }
        bool covered = false;
        for (const glm::vec4& b : run.bounds)
            if (Overlap(b, bounds)) {
                covered = true;
                break;
            }
        if (covered) break;
    }
    if (used_ == runs_.size()) runs_.emplace_back();
    Run& run = runs_[used_++];
    run.textured = textured;
    run.texture = texture;
    run.vertices.clear();
    run.indices.clear();
    run.bounds.clear();
    return run;
}

void UiBatch::Commit(bool textured, GLuint texture, glm::vec4 bounds) {
    const Vertex* v = shapeVertices_.data();
    bool cut = false;
    if (clipping_) {
        glm::vec2 lo = glm::max(glm::vec2(bounds), glm::vec2(clip_));
        glm::vec2 hi = glm::min(glm::vec2(bounds) + glm::vec2(bounds.z, bounds.w), glm::vec2(clip_.z, clip_.w));
        if (lo.x >= hi.x || lo.y >= hi.y) return;
        cut = bounds.x < clip_.x || bounds.y < clip_.y || bounds.x + bounds.z > clip_.z || bounds.y + bounds.w > clip_.w;
        bounds = {lo, hi - lo};
    }
    Run& run = RunFor(textured, texture, bounds);
    run.bounds.push_back(bounds);
    const uint32_t base = uint32_t(run.vertices.size());
    if (!cut) {
        run.vertices.insert(run.vertices.end(), shapeVertices_.begin(), shapeVertices_.end());
        for (uint32_t index : shape_) run.indices.push_back(base + index);
        return;
    }
    // Each triangle cut by the clip's four sides in turn (the part inside is convex), then laid out as a fan.
    Vertex polygon[2][12];
    for (size_t t = 0; t + 2 < shape_.size(); t += 3) {
        int count = 3;
        for (int k = 0; k < 3; ++k) polygon[0][k] = v[shape_[t + size_t(k)]];
        int from = 0;
        for (int side = 0; side < 4 && count > 0; ++side) {
            const int axis = side & 1;
            const float limit = side < 2 ? clip_[axis] : clip_[axis + 2];
            const float sign = side < 2 ? 1.0f : -1.0f;  // inside: sign * (p - limit) >= 0
            const Vertex* in = polygon[from];
            Vertex* out = polygon[1 - from];
            int kept = 0;
            for (int k = 0; k < count; ++k) {
                const Vertex& a = in[k];
                const Vertex& b = in[(k + 1) % count];
                float da = sign * (a.pos[axis] - limit), db = sign * (b.pos[axis] - limit);
                if (da >= 0) out[kept++] = a;
                if ((da >= 0) != (db >= 0)) out[kept++] = Between(a, b, da / (da - db));
            }
            count = kept;
            from = 1 - from;
        }
        if (count < 3) continue;
        const uint32_t first = uint32_t(run.vertices.size()) - base;
        run.vertices.insert(run.vertices.end(), polygon[from], polygon[from] + count);
        for (int k = 1; k + 1 < count; ++k)
            run.indices.insert(run.indices.end(), {base + first, base + first + uint32_t(k), base + first + uint32_t(k + 1)});
    }
}

void UiBatch::Quad(Kind kind, GLuint texture, glm::vec4 r, glm::vec4 uv, uint32_t c) {
    if (r.z <= 0 || r.w <= 0) return;
    shapeVertices_ = {{{r.x, r.y}, {uv.x, uv.w}, c, kind, {}},
                      {{r.x + r.z, r.y}, {uv.z, uv.w}, c, kind, {}},
                      {{r.x + r.z, r.y + r.w}, {uv.z, uv.y}, c, kind, {}},
                      {{r.x, r.y + r.w}, {uv.x, uv.y}, c, kind, {}}};
    shape_ = {0, 1, 2, 0, 2, 3};
    Commit(kind != kPlain, texture, r);
}

void UiBatch::Solid(glm::vec4 r, glm::vec4 color) {
    if (color.a > 0.002f) Quad(kPlain, 0, r, {0, 0, 0, 0}, Pack(color));
}

void UiBatch::RoundRect(glm::vec4 r, float radius, glm::vec4 color, float border) {
    if (r.z <= 0 || r.w <= 0 || color.a <= 0.002f) return;
    const glm::vec2 half{r.z / 2, r.w / 2};
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const glm::vec2 centre{r.x + half.x, r.y + half.y};
    // The outline at a distance t from the edge (outwards positive) is the rectangle grown by t with its
    // corners' radius grown by t: where that radius would fall below zero the corners are square. Each
    // outline has the same count of points, so that neighbouring ones pair up into strips.
    const float outer = radius + 0.5f;
    const int steps = radius <= 0.0f ? 1 : std::clamp(int(std::ceil(2.2f * std::sqrt(outer))), 2, 40);
    const int points = 4 * (steps + 1);
    // The coverage a pixel would have at distance t: one inside, none outside, linear over the pixel across
    // the edge (and across the rim's inner edge for a ring).
    auto coverage = [&](float t) {
        float a = std::clamp(0.5f - t, 0.0f, 1.0f);
        if (border > 0.0f) a *= std::clamp(0.5f + t + border, 0.0f, 1.0f);
        return a;
    };
    float outlines[4];
    int count = 0;
    if (border > 0.0f) {
        const float mid = -border / 2;
        outlines[count++] = 0.5f;
        if (border >= 1.0f) {
            outlines[count++] = -0.5f;
            outlines[count++] = 0.5f - border;
        } else {
            outlines[count++] = mid;
        }
        outlines[count++] = -border - 0.5f;
    } else {
        outlines[count++] = 0.5f;
        outlines[count++] = -0.5f;
    }
    contour_.resize(size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        float a = float(i) / float(steps) * 1.57079633f;
        contour_[size_t(i)] = {std::cos(a), std::sin(a)};
    }
    shapeVertices_.clear();
    shape_.clear();
    for (int k = 0; k < count; ++k) {
        const float t = outlines[k];
        const glm::vec2 h = glm::max(half + t, glm::vec2(0.0f));
        const float rr = std::min(std::max(radius + t, 0.0f), std::min(h.x, h.y));
        const uint32_t c = Pack({glm::vec3(color), color.a * coverage(t)});
        // Counter-clockwise from the bottom-right corner's lowest point.
        const glm::vec2 corner[4] = {{h.x - rr, -(h.y - rr)}, {h.x - rr, h.y - rr}, {-(h.x - rr), h.y - rr},
                                     {-(h.x - rr), -(h.y - rr)}};
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= steps; ++i) {
                glm::vec2 d = contour_[size_t(i)];
                // Each quarter turns the first one's directions on by 90 degrees.
                for (int turn = 0; turn < (q + 3) % 4; ++turn) d = {-d.y, d.x};
                shapeVertices_.push_back({centre + corner[q] + d * rr, {0, 0}, c, kPlain, {}});
            }
    }
    // Strips between neighbouring outlines.
    for (int k = 0; k + 1 < count; ++k) {
        const uint32_t a = uint32_t(k * points), b = uint32_t((k + 1) * points);
        for (int i = 0; i < points; ++i) {
            const uint32_t i0 = uint32_t(i), i1 = uint32_t((i + 1) % points);
            shape_.insert(shape_.end(), {a + i0, a + i1, b + i1, a + i0, b + i1, b + i0});
        }
    }
    if (border <= 0.0f) {
        // The inside: three bands across (the middle one the whole width, the top and bottom ones between
        // the corners) and a small fan in each corner. The rasteriser shades the blocks along every edge
        // once for each triangle beside it, so long thin triangles (a fan from the middle) would shade much
        // of a panel twice.
        const uint32_t in = uint32_t((count - 1) * points), n = uint32_t(steps);
        const uint32_t c = Pack(color);
        const uint32_t first = uint32_t(shapeVertices_.size());
        // The corners' middles, counter-clockwise from the bottom-right, as their arcs are.
        for (int q = 0; q < 4; ++q) {
            const Vertex& arcStart = shapeVertices_[in + uint32_t(q) * (n + 1)];
            const Vertex& arcEnd = shapeVertices_[in + uint32_t(q) * (n + 1) + n];
            // A corner's middle lies level with one end of its arc and in line with the other.
            glm::vec2 m = (q % 2 == 0) ? glm::vec2(arcStart.pos.x, arcEnd.pos.y) : glm::vec2(arcEnd.pos.x, arcStart.pos.y);
            shapeVertices_.push_back({m, {0, 0}, c, kPlain, {}});
        }
        const uint32_t br = first, tr = first + 1, tl = first + 2, bl = first + 3;
        auto arc = [&](int q, uint32_t i) { return in + uint32_t(q) * (n + 1) + i; };
        // The middle band: from the bottom-right arc's end to the top-right arc's start, across to the left.
        shape_.insert(shape_.end(), {arc(0, n), arc(1, 0), arc(2, n), arc(0, n), arc(2, n), arc(3, 0)});
        // The top band, between the upper corners' middles and the top edge; the bottom band likewise.
        shape_.insert(shape_.end(), {tr, arc(1, n), arc(2, 0), tr, arc(2, 0), tl});
        shape_.insert(shape_.end(), {bl, arc(3, n), arc(0, 0), bl, arc(0, 0), br});
        // A quarter disc in each corner, round its middle.
        for (int q = 0; q < 4; ++q)
            for (uint32_t i = 0; i < n; ++i) shape_.insert(shape_.end(), {first + uint32_t(q), arc(q, i), arc(q, i + 1)});
    }
    Commit(false, 0, {r.x - 1, r.y - 1, r.z + 2, r.w + 2});
}

void UiBatch::Circle(glm::vec2 c, float radius, glm::vec4 color, float border) {
    RoundRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, radius, color, border);
}

void UiBatch::Glyph(glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    if (color.a > 0.002f) Quad(kCoverage, 0, r, uv, Pack(color));
}

void UiBatch::Icon(glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    if (color.a > 0.002f) Quad(kImage, icons_, r, uv, Pack(color));
}

void UiBatch::Picture(GLuint texture, glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    if (color.a > 0.002f) Quad(kImage, texture, r, uv, Pack(color));
}

void UiBatch::SolidQuad(const glm::vec2 q[4], glm::vec4 color) {
    if (color.a <= 0.002f) return;
    glm::vec2 lo = glm::min(glm::min(q[0], q[1]), glm::min(q[2], q[3]));
    glm::vec2 hi = glm::max(glm::max(q[0], q[1]), glm::max(q[2], q[3]));
    uint32_t c = Pack(color);
    shapeVertices_.clear();
    for (int i = 0; i < 4; ++i) shapeVertices_.push_back({q[i], {0, 0}, c, kPlain, {}});
    shape_ = {0, 1, 2, 0, 2, 3};
    Commit(false, 0, {lo, hi - lo});
}

void UiBatch::Clip(glm::vec4 r) {
    // The pixels a scissor of the same rectangle would keep: whole pixels from the floor of its corner.
    glm::vec2 lo{std::floor(r.x), std::floor(r.y)};
    clip_ = {lo, lo + glm::vec2(std::ceil(r.z), std::ceil(r.w))};
    clipping_ = true;
}

void UiBatch::NoClip() { clipping_ = false; }

}  // namespace frontend
