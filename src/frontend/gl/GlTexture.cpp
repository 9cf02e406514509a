/*
 * Uploads 8-bit pixels as a 2D texture, one channel for GL_RED and four for other formats, with an
 * optional mipmap chain averaged on the CPU, each level made from the one before. It needs a
 * current GL context and leaves the new texture bound. The caller gets the id and has to delete
 * it.
 */
#include "frontend/gl/GlTexture.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace frontend {

namespace {

// The next smaller mipmap level: each pixel the mean of the (up to) four it covers.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& src, int w, int h, int channels, int& nw, int& nh) {
    // Halves round down but stop at 1, the sizes GL expects: 5 gives 2, then 1.
    nw = w > 1 ? w / 2 : 1;
    nh = h > 1 ? h / 2 : 1;
    std::vector<uint8_t> out(size_t(nw) * nh * channels);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int c = 0; c < channels; ++c) {
                // The clamp matters once a side is 1: column 1 becomes column 0 again, so the mean
                // counts it twice.
                int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                auto at = [&](int px, int py) { return int(src[(size_t(py) * w + px) * channels + c]); };
                // Adding 2 rounds to the nearest: 10, 11, 11 and 11 add up to 43, and 45 / 4 gives
                // 11.
                out[(size_t(y) * nw + x) * channels + c] = uint8_t((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
    return out;
}

}  // namespace

GLuint GlTexture::Make(GLenum format, int width, int height, const void* pixels, bool mipmaps, Wrap wrap) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows come without padding. Under GL's default of 4, a one-channel row of 5 pixels would be
    // read as 8 bytes; the default is put back after the uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    const int channels = format == GL_RED ? 1 : 4;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    Uploaded() += size_t(width) * size_t(height) * size_t(channels);
    if (mipmaps) {
        // With mipmaps, `pixels` must point to the full image, since it is copied here.
        const auto* first = static_cast<const uint8_t*>(pixels);
        std::vector<uint8_t> level(first, first + size_t(width) * height * channels);
        int w = width, h = height;
        // Runs until both sides are 1, as a mipmapped filter needs the full chain: 8x2 gives 4x1,
        // 2x1 and 1x1.
        for (GLint n = 1; w > 1 || h > 1; ++n) {
            int nw, nh;
            level = HalfSize(level, w, h, channels, nw, nh);
            w = nw;
            h = nh;
            glTexImage2D(GL_TEXTURE_2D, n, internal, w, h, 0, format, GL_UNSIGNED_BYTE, level.data());
            Uploaded() += level.size();
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint edge = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL's default filter expects mipmaps, so a texture with a single level needs GL_LINEAR to be
    // usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
    return id;
}

}  // namespace frontend
