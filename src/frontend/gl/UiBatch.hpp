#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "frontend/gl/GlProgram.hpp"

namespace frontend {

// Collects the screen's flat shapes (rectangles, rounded panels, circles, glyphs, icons, pictures) and draws
// them in as few calls as it can: the font atlas and the icon atlas stay bound together, only a change between
// the icon atlas and a picture texture starts a new call. Coordinates are pixels with the origin at the bottom-left.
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

    // Between these only Solid and SolidQuad may be drawn: they go out in a call of their own with a
    // plain-colour program, much cheaper per pixel on a software renderer (large areas such as the red
    // flash round the screen's edge). Both flush.
    void BeginFlat();
    void EndFlat();

    // Restricts drawing to a pixel rectangle until cleared (x, y, width, height); flushes.
    void Clip(glm::vec4 rect);
    void NoClip();

private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        uint32_t color;
        float mode;
        glm::vec4 shape;  // half width, half height, corner radius, border
    };
    void Push(glm::vec4 rect, glm::vec4 uv, glm::vec4 color, float mode, glm::vec4 shape);
    void Flush();

    GlProgram program_, flatProgram_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    glm::ivec2 pixels_{1};
    // The texture icons and pictures read (the icon atlas or a picture) and whether waiting vertices read it.
    void SetImage(GLuint texture);
    GLuint font_ = 0, icons_ = 0, image_ = 0;
    bool usesImage_ = false;
    bool clipping_ = false, flat_ = false;
};

}  // namespace frontend
