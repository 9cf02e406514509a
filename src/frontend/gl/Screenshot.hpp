#pragma once
#include <glm/glm.hpp>
#include <string>

namespace frontend {

// Saves what the window shows.
class Screenshot {
public:
    // Reads the bound framebuffer (`size` pixels) and writes it as a PNG. False when the file cannot be written.
    static bool SaveFramebuffer(const std::string& file, glm::ivec2 size);
    // Script names become file names: letters, digits, '-', '_', '.' and spaces only, not starting with '.',
    // so that a script cannot write outside the screenshot directory. Empty when the name is refused.
    static std::string FileNameFor(const std::string& name);
};

}  // namespace frontend
