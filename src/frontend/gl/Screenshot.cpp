/*
 * Writes the framebuffer bound for reading to a PNG file, and separately turns a requested name
 * into a file name, empty when refused.
 */
#include "frontend/gl/Screenshot.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cctype>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace frontend {

bool Screenshot::SaveFramebuffer(const std::string& file, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return false;
    std::vector<unsigned char> pixels(size_t(size.x) * size.y * 4);
    // Rows must be packed without padding, as the stride below assumes; the setting stays in force
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first; PNG wants the top first. The picture is opaque whatever the alpha.
    std::vector<unsigned char> rows(pixels.size());
    size_t stride = size_t(size.x) * 4;
    // With a height of 3, row 0 is copied from row 2.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&pixels[size_t(size.y - 1 - y) * stride], stride, &rows[size_t(y) * stride]);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return stbi_write_png(file.c_str(), size.x, size.y, 4, rows.data(), int(stride)) != 0;
}

// Slashes are refused, so the result is a single path component. The ending is matched by case:
// "a.png" stays as it is, "a.PNG" becomes "a.PNG.png".
std::string Screenshot::FileNameFor(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 120) return {};
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ' ')) return {};
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) return name;
    return name + ".png";
}

}  // namespace frontend
