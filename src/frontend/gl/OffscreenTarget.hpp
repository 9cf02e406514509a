#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace frontend {

// A framebuffer of its own (colour and depth) to draw into without a visible window: benchmarks and tests.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    // Needs a current GL context. False when the driver cannot make it.
    bool Create(glm::ivec2 size);
    void Bind() const;
    glm::ivec2 Size() const { return size_; }
    // RGBA pixels, rows top to bottom.
    std::vector<uint8_t> Read() const;

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace frontend
