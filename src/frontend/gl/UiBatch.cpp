#include "frontend/gl/UiBatch.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 aShape;
uniform vec2 uPixels;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPos / uPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One small program for each kind of shape: a software renderer runs every branch of a shader for every
// pixel, so one program for all would read both textures and work out a rounded edge even for plain colour.
const char* kSolidFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Font atlas coverage.
const char* kGlyphFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    c.a *= texture(uTexture, vUv).r;
    if (c.a <= 0.002) discard;
    outColor = c;
}
)";

// Icons and pictures: the colour times the texture.
const char* kImageFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a <= 0.002) discard;
    outColor = c;
}
)";

// A rounded rectangle's edge (uv: pixels from its centre; shape: half width, half height, corner radius,
// border), smoothed over a pixel, with only a rim of the border's width when shape.w > 0.
const char* kRoundFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    vec2 q = abs(vUv) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.w > 0.0) a *= clamp(0.5 + d + vShape.w, 0.0, 1.0);
    c.a *= a;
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

}  // namespace

UiBatch::~UiBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiBatch::Init(std::string& error) {
    const char* fragments[4] = {kSolidFs, kGlyphFs, kImageFs, kRoundFs};
    for (int i = 0; i < 4; ++i) {
        if (!programs_[i].Build(kVs, fragments[i], error)) return false;
        programs_[i].Use();
        pixelsUniform_[i] = programs_[i].Uniform("uPixels");
        if (GLint t = programs_[i].Uniform("uTexture"); t >= 0) glUniform1i(t, 0);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, color));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, shape));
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
    for (size_t i = 0; i < used_; ++i) upload_.insert(upload_.end(), runs_[i].vertices.begin(), runs_[i].vertices.end());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), upload_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int program = -1;
    GLuint texture = 0;
    GLint first = 0;
    for (size_t i = 0; i < used_; ++i) {
        const Run& run = runs_[i];
        int p = int(run.kind);
        if (p != program) {
            programs_[p].Use();
            glUniform2f(pixelsUniform_[p], float(pixels_.x), float(pixels_.y));
            program = p;
        }
        if (run.texture && run.texture != texture) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            texture = run.texture;
        }
        glDrawArrays(GL_TRIANGLES, first, GLsizei(run.vertices.size()));
        ++DrawCounter::Calls();
        first += GLint(run.vertices.size());
    }
    glBindVertexArray(0);
    used_ = 0;
}

UiBatch::Run& UiBatch::RunFor(Kind kind, GLuint texture, glm::vec4 bounds) {
    // Back through the latest runs: the shape may join one of its kind if nothing drawn after that one lies
    // under it. A few runs back is far enough for a screen's interleaved panels, words and icons.
    const size_t look = 24;
    for (size_t i = used_; i > 0 && used_ - i < look; --i) {
        Run& run = runs_[i - 1];
        if (run.kind == kind && run.texture == texture) return run;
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
    run.kind = kind;
    run.texture = texture;
    run.vertices.clear();
    run.bounds.clear();
    return run;
}

void UiBatch::Push(Kind kind, GLuint texture, glm::vec4 r, glm::vec4 uv, uint32_t c, glm::vec4 shape) {
    if (r.z <= 0 || r.w <= 0) return;
    Run& run = RunFor(kind, texture, r);
    run.bounds.push_back(r);
    Vertex v00{{r.x, r.y}, {uv.x, uv.w}, c, shape}, v10{{r.x + r.z, r.y}, {uv.z, uv.w}, c, shape};
    Vertex v11{{r.x + r.z, r.y + r.w}, {uv.z, uv.y}, c, shape}, v01{{r.x, r.y + r.w}, {uv.x, uv.y}, c, shape};
    run.vertices.insert(run.vertices.end(), {v00, v10, v11, v00, v11, v01});
}

void UiBatch::Solid(glm::vec4 r, glm::vec4 color) {
    if (color.a > 0.002f) Push(Kind::Solid, 0, r, {0, 0, 0, 0}, Pack(color), {});
}

// A piece of a rounded rectangle centred at `centre`: its uv is the offset from the centre, as over the whole.
void UiBatch::RoundPart(glm::vec4 r, glm::vec2 centre, uint32_t color, glm::vec4 shape) {
    Push(Kind::Round, 0, r, {r.x - centre.x, r.y + r.w - centre.y, r.x + r.z - centre.x, r.y - centre.y}, color, shape);
}

void UiBatch::RoundRect(glm::vec4 r, float radius, glm::vec4 color, float border) {
    if (r.z <= 0 || r.w <= 0 || color.a <= 0.002f) return;
    glm::vec2 half{r.z / 2, r.w / 2};
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const glm::vec2 centre{r.x + half.x, r.y + half.y};
    const glm::vec4 shape{half, radius, border};
    const uint32_t c = Pack(color);
    // The shape's quad grows by a pixel so that the edge's smoothing is not cut off.
    const float x0 = r.x - 1, x3 = r.x + r.z + 1, y0 = r.y - 1, y3 = r.y + r.w + 1;
    auto span = [&](float ax, float ay, float bx, float by) { return glm::vec4(ax, ay, bx - ax, by - ay); };
    // The edge is worked out only where it can fall: a middle that is wholly inside (or, with a border,
    // wholly outside the rim) is plain colour or nothing. Small shapes are not worth the pieces.
    if (r.z * r.w < 1600.0f) {
        RoundPart(span(x0, y0, x3, y3), centre, c, shape);
        return;
    }
    // Round the rim of a middle rectangle; it is drawn plain (`fill`) or left out.
    auto around = [&](float ix0, float iy0, float ix1, float iy1, bool fill) {
        RoundPart(span(x0, y0, x3, iy0), centre, c, shape);
        RoundPart(span(x0, iy1, x3, y3), centre, c, shape);
        RoundPart(span(x0, iy0, ix0, iy1), centre, c, shape);
        RoundPart(span(ix1, iy0, x3, iy1), centre, c, shape);
        if (fill) Push(Kind::Solid, 0, span(ix0, iy0, ix1, iy1), {0, 0, 0, 0}, c, {});
    };
    const bool round = radius >= std::min(half.x, half.y) - 0.5f && std::fabs(half.x - half.y) < 1.0f;
    if (round) {
        // A circle: the square inside it, a pixel (and the border) in from the edge.
        float side = (radius - 1.0f - std::max(border, 0.0f)) / std::sqrt(2.0f);
        if (side > 2.0f) {
            around(centre.x - side, centre.y - side, centre.x + side, centre.y + side, border <= 0.0f);
            return;
        }
    } else if (border > 0.0f) {
        // A frame: nothing is drawn further in than the corners and the border.
        float in = std::max(radius, border + 0.5f) + 1.0f;
        if (r.z > 2 * in + 2 && r.w > 2 * in + 2) {
            around(r.x + in, r.y + in, r.x + r.z - in, r.y + r.w - in, false);
            return;
        }
    } else {
        // A panel: plain colour over a cross a pixel in from the sides and clear of the corners; the corners
        // and the edges' last pixels are rounded and smoothed.
        float m = std::max(radius, 1.0f);
        float x1 = r.x + 1, x2 = r.x + m, x4 = r.x + r.z - m, x5 = r.x + r.z - 1;
        float y1 = r.y + 1, y2 = r.y + m, y4 = r.y + r.w - m, y5 = r.y + r.w - 1;
        if (x2 < x4 && y2 < y4) {
            RoundPart(span(x0, y0, x2, y2), centre, c, shape);
            RoundPart(span(x4, y0, x3, y2), centre, c, shape);
            RoundPart(span(x0, y4, x2, y3), centre, c, shape);
            RoundPart(span(x4, y4, x3, y3), centre, c, shape);
            RoundPart(span(x2, y0, x4, y1), centre, c, shape);
            RoundPart(span(x2, y5, x4, y3), centre, c, shape);
            RoundPart(span(x0, y2, x1, y4), centre, c, shape);
            RoundPart(span(x5, y2, x3, y4), centre, c, shape);
            Push(Kind::Solid, 0, span(x1, y2, x5, y4), {0, 0, 0, 0}, c, {});
            Push(Kind::Solid, 0, span(x2, y1, x4, y2), {0, 0, 0, 0}, c, {});
            Push(Kind::Solid, 0, span(x2, y4, x4, y5), {0, 0, 0, 0}, c, {});
            return;
        }
    }
    RoundPart(span(x0, y0, x3, y3), centre, c, shape);
}

void UiBatch::Circle(glm::vec2 c, float radius, glm::vec4 color, float border) {
    RoundRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, radius, color, border);
}

void UiBatch::Glyph(glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    if (color.a > 0.002f) Push(Kind::Glyph, font_, r, uv, Pack(color), {});
}

void UiBatch::Icon(glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    if (color.a > 0.002f) Push(Kind::Image, icons_, r, uv, Pack(color), {});
}

void UiBatch::Picture(GLuint texture, glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    if (color.a > 0.002f) Push(Kind::Image, texture, r, uv, Pack(color), {});
}

void UiBatch::SolidQuad(const glm::vec2 q[4], glm::vec4 color) {
    if (color.a <= 0.002f) return;
    glm::vec2 lo = glm::min(glm::min(q[0], q[1]), glm::min(q[2], q[3]));
    glm::vec2 hi = glm::max(glm::max(q[0], q[1]), glm::max(q[2], q[3]));
    Run& run = RunFor(Kind::Solid, 0, {lo, hi - lo});
    run.bounds.push_back({lo, hi - lo});
    uint32_t c = Pack(color);
    auto v = [&](glm::vec2 p) { return Vertex{p, {0, 0}, c, {}}; };
    run.vertices.insert(run.vertices.end(), {v(q[0]), v(q[1]), v(q[2]), v(q[0]), v(q[2]), v(q[3])});
}

void UiBatch::Clip(glm::vec4 r) {
    Flush();
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(std::floor(r.x)), GLint(std::floor(r.y)), GLsizei(std::ceil(r.z)), GLsizei(std::ceil(r.w)));
    clipping_ = true;
}

void UiBatch::NoClip() {
    if (!clipping_) return;
    Flush();
    glDisable(GL_SCISSOR_TEST);
    clipping_ = false;
}

}  // namespace frontend
