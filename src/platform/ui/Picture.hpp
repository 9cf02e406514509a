#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// RGBA8 pixels, rows top to bottom.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool Filled() const { return width > 0 && height > 0 && pixels.size() == size_t(width) * height * 4; }
};

// A picture cut from a texture: a rectangle in pixels and a pivot (0..1) inside it.
struct Picture {
    std::shared_ptr<const Texture> texture;
    glm::vec4 rect{0.0f};  // x, y, width, height
    glm::vec2 pivot{0.5f};
    // Returns null when the texture holds no pixels or the rectangle does not fit inside it.
    static std::shared_ptr<Picture> FromTexture(std::shared_ptr<const Texture> texture, glm::vec4 rect, glm::vec2 pivot);
};

}  // namespace platform
