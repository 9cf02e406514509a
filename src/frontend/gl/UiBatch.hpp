#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "frontend/gl/GlProgram.hpp"

namespace frontend {

// Collects the screen's flat shapes (rectangles, rounded panels, circles, glyphs, icons, pictures) and draws
// them with a small program for each kind, in as few calls as it can: a shape joins the latest call of its
// kind unless something it overlaps was drawn since, so what the player sees is as if drawn one by one in
// order. A rounded panel's inside is plain colour; only its rim works out the rounded edge.
// Coordinates are pixels with the origin at the bottom-left.
class UiBatch {
public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    bool Init(std::string& error);

    void Begin(glm::ivec2 pixels, GLuint fontTexture, GLuint iconTexture);
    void End();

    // Rectangles are x, y (bottom-left), width, height.
    void Solid(glm::vec4 rect, glm::vec4 color);
    void RoundRect(glm::vec4 rect, float radius, glm::vec4 color, float border = 0.0f);
    void Circle(glm::vec2 centre, float radius, glm::vec4 color, float border = 0.0f);
    // uv: u0, v0 at the top-left corner, u1, v1 at the bottom-right.
    void Glyph(glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    void Icon(glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    void Picture(GLuint texture, glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    // A solid quad with free corners (counter-clockwise), for turned shapes.
    void SolidQuad(const glm::vec2 corners[4], glm::vec4 color);


    // Restricts drawing to a pixel rectangle until cleared (x, y, width, height); flushes.
    void Clip(glm::vec4 rect);
    void NoClip();

private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        uint32_t color;
        glm::vec4 shape;  // half width, half height, corner radius, border
    };
    enum class Kind { Solid, Glyph, Image, Round };
    // Shapes of one kind (and texture) drawn in one call, with the bounds of each so that a later shape knows
    // whether it may still join.
    struct Run {
        Kind kind;
        GLuint texture;
        std::vector<Vertex> vertices;
        std::vector<glm::vec4> bounds;
    };
    // The run that a shape of `kind` covering `bounds` is to be added to.
    Run& RunFor(Kind kind, GLuint texture, glm::vec4 bounds);
    void Push(Kind kind, GLuint texture, glm::vec4 rect, glm::vec4 uv, uint32_t color, glm::vec4 shape);
    void RoundPart(glm::vec4 rect, glm::vec2 centre, uint32_t color, glm::vec4 shape);
    void Flush();

    GlProgram programs_[4];
    GLint pixelsUniform_[4] = {-1, -1, -1, -1};
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Run> runs_;
    size_t used_ = 0;  // runs_ in use; the rest keep their memory for the next frame
    std::vector<Vertex> upload_;
    glm::ivec2 pixels_{1};
    GLuint font_ = 0, icons_ = 0;
    bool clipping_ = false;
};

}  // namespace frontend
