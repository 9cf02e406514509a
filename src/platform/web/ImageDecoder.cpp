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

// The size a PNG (its IHDR) or a baseline or progressive JPEG (its first frame header) declares, read from the
// bytes: stb refuses a very large image only as "unknown image type", which would hide what was wrong.
bool DeclaredSize(const std::string& bytes, long long& w, long long& h) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0 && bytes.compare(12, 4, "IHDR") == 0) {
        w = (static_cast<long long>(at(16)) << 24) | (at(17) << 16) | (at(18) << 8) | at(19);
        h = (static_cast<long long>(at(20)) << 24) | (at(21) << 16) | (at(22) << 8) | at(23);
        return true;
    }
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return false;
    for (size_t i = 2; i + 9 < bytes.size();) {
        if (at(i) != 0xFF) return false;
        const unsigned marker = at(i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const size_t length = (size_t(at(i + 2)) << 8) | at(i + 3);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            h = (at(i + 5) << 8) | at(i + 6);
            w = (at(i + 7) << 8) | at(i + 8);
            return true;
        }
        if (marker == 0xDA || length < 2) return false;  // the scan starts before any frame header
        i += 2 + length;
    }
    return false;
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
    if (long long dw = 0, dh = 0; DeclaredSize(bytes, dw, dh) && (dw > maxWidth || dh > maxHeight)) {
        error = "image of " + std::to_string(dw) + " x " + std::to_string(dh) + " pixels is larger than " +
                std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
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
