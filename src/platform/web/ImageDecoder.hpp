#pragma once
#include <string>

#include "platform/ui/Picture.hpp"

namespace platform {

// The largest side of a decoded image, whatever the caller allows.
constexpr int kMaxImageSide = 1024;

// Decodes a PNG or JPEG image into RGBA8 pixels, rows top to bottom; other formats are refused. An image wider
// than `maxWidth` or taller than `maxHeight` (at most kMaxImageSide each) is refused from its header, before
// any pixel is unpacked. On failure `out` is left as it was and `error` says why.
bool DecodeImage(const std::string& bytes, int maxWidth, int maxHeight, Texture& out, std::string& error);

}  // namespace platform
