#include "frontend/gl/UiBatch.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aShape;
uniform vec2 uPixels;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPos / uPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 solid, 1 glyph (font atlas coverage), 2 icon, 3 picture, 4 rounded rectangle (uv: pixels from
// its centre), with a border when shape.w > 0. Icons and pictures share one texture unit (the batch starts a
// new call when the picture changes).
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in int vMode;
uniform sampler2D uFont;
uniform sampler2D uImage;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (vMode == 1) c.a *= texture(uFont, vUv).r;
    else if (vMode == 2 || vMode == 3) c *= texture(uImage, vUv);
    else if (vMode == 4) {
        vec2 q = abs(vUv) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float a = clamp(0.5 - d, 0.0, 1.0);
        if (vShape.w > 0.0) a *= clamp(0.5 + d + vShape.w, 0.0, 1.0);
        c.a *= a;
    }
    if (c.a <= 0.002) discard;
    outColor = c;
}
)";

// Plain colour only: on a software renderer the shader above costs several times this per pixel (its mode
// tests, the shape's edge, texture reads), which is wasted on large flat areas.
const char* kFlatFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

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
    if (!program_.Build(kVs, kFs, error) || !flatProgram_.Build(kVs, kFlatFs, error)) return false;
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
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, mode));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, shape));
    glBindVertexArray(0);
    return true;
}

void UiBatch::Begin(glm::ivec2 pixels, GLuint font, GLuint icons) {
    pixels_ = glm::max(pixels, glm::ivec2(1));
    font_ = font;
    icons_ = icons;
    image_ = icons;
    usesImage_ = false;
    flat_ = false;
    vertices_.clear();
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
    if (vertices_.empty()) return;
    const GlProgram& program = flat_ ? flatProgram_ : program_;
    program.Use();
    glUniform2f(program.Uniform("uPixels"), float(pixels_.x), float(pixels_.y));
    glUniform1i(program.Uniform("uFont"), 0);
    glUniform1i(program.Uniform("uImage"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, image_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++DrawCounter::Calls();
    glBindVertexArray(0);
    vertices_.clear();
    usesImage_ = false;
}

void UiBatch::Push(glm::vec4 r, glm::vec4 uv, glm::vec4 color, float mode, glm::vec4 shape) {
    if (r.z <= 0 || r.w <= 0 || color.a <= 0.002f) return;
    uint32_t c = Pack(color);
    Vertex v00{{r.x, r.y}, {uv.x, uv.w}, c, mode, shape}, v10{{r.x + r.z, r.y}, {uv.z, uv.w}, c, mode, shape};
    Vertex v11{{r.x + r.z, r.y + r.w}, {uv.z, uv.y}, c, mode, shape}, v01{{r.x, r.y + r.w}, {uv.x, uv.y}, c, mode, shape};
    vertices_.insert(vertices_.end(), {v00, v10, v11, v00, v11, v01});
}

void UiBatch::Solid(glm::vec4 r, glm::vec4 color) { Push(r, {0, 0, 0, 0}, color, 0, {}); }

void UiBatch::RoundRect(glm::vec4 r, float radius, glm::vec4 color, float border) {
    glm::vec2 half{r.z / 2, r.w / 2};
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The quad grows by a pixel so that the edge's smoothing is not cut off.
    glm::vec4 grown{r.x - 1, r.y - 1, r.z + 2, r.w + 2};
    Push(grown, {-half.x - 1, half.y + 1, half.x + 1, -half.y - 1}, color, 4, {half, radius, border});
}

void UiBatch::Circle(glm::vec2 c, float radius, glm::vec4 color, float border) {
    RoundRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, radius, color, border);
}

void UiBatch::Glyph(glm::vec4 r, glm::vec4 uv, glm::vec4 color) { Push(r, uv, color, 1, {}); }
void UiBatch::SetImage(GLuint texture) {
    if (texture != image_) {
        if (usesImage_) Flush();
        image_ = texture;
    }
    usesImage_ = true;
}

void UiBatch::Icon(glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    SetImage(icons_);
    Push(r, uv, color, 2, {});
}

void UiBatch::Picture(GLuint texture, glm::vec4 r, glm::vec4 uv, glm::vec4 color) {
    SetImage(texture);
    Push(r, uv, color, 3, {});
}

void UiBatch::SolidQuad(const glm::vec2 q[4], glm::vec4 color) {
    uint32_t c = Pack(color);
    auto v = [&](glm::vec2 p) { return Vertex{p, {0, 0}, c, 0, {}}; };
    vertices_.insert(vertices_.end(), {v(q[0]), v(q[1]), v(q[2]), v(q[0]), v(q[2]), v(q[3])});
}

void UiBatch::BeginFlat() {
    Flush();
    flat_ = true;
}

void UiBatch::EndFlat() {
    Flush();
    flat_ = false;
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
