#include "platform/web/ImageDecoder.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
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
#include <stb_image_checked.h>  // the system stb_image with its stream checks (CMakeLists.txt)
#pragma GCC diagnostic pop

namespace platform {

namespace {

// stb_image 2.27 trusts the code counts of a JPEG Huffman table: more than 256 codes run past its tables.
// Every place its marker reader could take for a table definition (0xFF 0xC4) is read here first, the way it
// reads one, and a table with more than 256 codes refuses the image.
bool JpegTablesFit(const std::string& bytes) {
    auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (at(i) != 0xFF || at(i + 1) != 0xC4) continue;
        long left = long((at(i + 2) << 8) | at(i + 3)) - 2;
        size_t table = i + 4;
        while (left > 0 && table < bytes.size()) {
            if ((at(table) >> 4) > 1 || (at(table) & 15) > 3) break;  // stb refuses this table itself
            long codes = 0;
            for (size_t k = 1; k <= 16; ++k) codes += at(table + k);
            if (codes > 256) return false;
            table += 17 + size_t(codes);
            left -= 17 + codes;
        }
    }
    return true;
}

// stb_image reserves a PNG data chunk's declared length before it reads the chunk: a few bytes declaring 2 GB
// would take 2 GB. The body is all in memory, so a chunk longer than what follows it refuses the image.
bool PngChunksFit(const std::string& bytes) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.compare(0, 8, signature, 8) != 0) return true;
    auto u32 = [&](size_t i) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[i + k]);
        return v;
    };
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length = u32(at);
        if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4) return false;
        if (bytes.compare(at + 4, 4, "IEND") == 0) break;
        at += 12 + size_t(length);
    }
    return true;
}

}  // namespace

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
    if (!JpegTablesFit(bytes)) {
        error = "not an image (a JPEG Huffman table of more than 256 codes)";
        return false;
    }
    if (!PngChunksFit(bytes)) {
        error = "not an image (a PNG chunk longer than the file)";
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
