#pragma once
#include <GLES3/gl3.h>

#include <cstddef>

namespace frontend {

// Uploads of the renderer's textures: 8-bit RGBA or single-channel (GL_RED) pixels, rows tightly packed.
class GlTexture {
public:
    enum class Wrap { Clamp, Repeat };
    // A new texture of `pixels`, sampled linearly; with `mipmaps` its smaller levels are averaged on the CPU
    // (a software GL driver's mipmap generation compiles a blit program on first use, which costs a
    // noticeable part of the window's start-up).
    static GLuint Make(GLenum format, int width, int height, const void* pixels, bool mipmaps, Wrap wrap);
    // The bytes of every level Make has uploaded in this process (the driver keeps its own copy of each).
    static size_t UploadedBytes() { return Uploaded(); }

private:
    static size_t& Uploaded() {
        static size_t bytes = 0;
        return bytes;
    }
};

}  // namespace frontend
