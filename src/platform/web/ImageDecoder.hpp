#pragma once
#include <string>

#include "platform/ui/Picture.hpp"

namespace platform {

// Decodes an encoded image (PNG, JPEG, GIF, BMP, TGA, ...) into RGBA8 pixels, rows top to bottom. An image
// wider than `maxWidth` or taller than `maxHeight` is refused from its header, before any pixel is unpacked.
// On failure `out` is left as it was and `error` says why.
bool DecodeImage(const std::string& bytes, int maxWidth, int maxHeight, Texture& out, std::string& error);

}  // namespace platform
