#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "frontend/gl/GlProgram.hpp"

namespace frontend {

// Collects the screen's flat shapes (rectangles, rounded panels, circles and rings, glyphs, icons, pictures)
// as triangles and draws them in painter's order with two small programs: plain colour, and a corner's
// colour times the font's coverage (a glyph) or a texture (an icon, a picture). Rounded shapes are cut into
// triangles here, with a fringe one pixel wide whose colour fades out to smooth the edge, so no pixel works
// out a distance. A shape joins the latest call of its program (and picture) unless something it overlaps
// was drawn since, so a screen takes a few calls and looks as if drawn one shape at a time.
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
    // A rounded rectangle, filled, or with `border` > 0 only its rim of that width.
    void RoundRect(glm::vec4 rect, float radius, glm::vec4 color, float border = 0.0f);
    void Circle(glm::vec2 centre, float radius, glm::vec4 color, float border = 0.0f);
    // uv: u0, v0 at the top-left corner, u1, v1 at the bottom-right.
    void Glyph(glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    void Icon(glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    void Picture(GLuint texture, glm::vec4 rect, glm::vec4 uv, glm::vec4 color);
    // A solid quad with free corners (counter-clockwise), for turned shapes.
    void SolidQuad(const glm::vec2 corners[4], glm::vec4 color);

    // Cuts what is drawn to a pixel rectangle until cleared (x, y, width, height), as a scissor would,
    // without ending the call: the triangles themselves are cut.
    void Clip(glm::vec4 rect);
    void NoClip();

private:
    enum Kind : uint8_t { kPlain = 0, kCoverage = 1, kImage = 2 };
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        uint32_t color;
        uint8_t kind, pad[3];
    };
    // Triangles drawn in one call of one program, with one picture texture (0: none needed yet), with the
    // bounds of each shape so that a later shape knows whether it may still join.
    struct Run {
        bool textured = false;
        GLuint texture = 0;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<glm::vec4> bounds;
    };
    // The run that a shape of the plain or the textured program reading `texture` (0: none but the font)
    // covering `bounds` is to be added to.
    Run& RunFor(bool textured, GLuint texture, glm::vec4 bounds);
    // Adds the triangles gathered in shape_ (indices into shapeVertices_), cut to the clip if one is set.
    void Commit(bool textured, GLuint texture, glm::vec4 bounds);
    void Quad(Kind kind, GLuint texture, glm::vec4 rect, glm::vec4 uv, uint32_t color);
    void Flush();

    GlProgram programs_[2];  // plain colour, textured
    GLint pixelsUniform_[2] = {-1, -1};
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<Run> runs_;
    size_t used_ = 0;  // runs_ in use; the rest keep their memory for the next frame
    std::vector<Vertex> upload_, shapeVertices_, cut_;
    std::vector<uint32_t> uploadIndices_, shape_;
    std::vector<glm::vec2> contour_;
    glm::ivec2 pixels_{1};
    GLuint font_ = 0, icons_ = 0;
    bool clipping_ = false;
    glm::vec4 clip_{0.0f};  // x0, y0, x1, y1
};

}  // namespace frontend
