#include "platform/web/ImageDecoder.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

// The decoder's functions stay private to this file so that another part of the program can carry its own copy.
// Icons come from the network: only the two formats the feed serves are compiled in, so the readers of every
// other format stb knows (PNM, BMP, GIF, TGA, PSD, HDR, PIC) cannot be reached by a hostile server.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

bool DecodeImage(const std::string& bytes, int maxWidth, int maxHeight, Texture& out, std::string& error) {
    maxWidth = std::min(maxWidth, kMaxImageSide);
    maxHeight = std::min(maxHeight, kMaxImageSide);
    if (bytes.empty()) {
        error = "not an image (empty body)";
        return false;
    }
    if (bytes.size() > size_t(INT_MAX)) {
        error = "not an image (too many bytes)";
        return false;
    }
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The PNG and JPEG headers declare the size: refuse a large image before any pixel is unpacked.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        error = std::string("not an image (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > maxWidth || h > maxHeight) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("not an image (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace platform
