/*
 * Encoded images are built in memory and passed to DecodeImage, which must fill a texture or give
 * an error that starts with the expected text. Encode makes valid pictures of one colour through
 * stb's writers, and Declaring then alters the size in a header without adding pixels. Further
 * cases are cut short or put together byte by byte. All run through one table and one loop, where
 * a null error means that decoding should succeed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/ImageDecoder.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

enum class Format { Png, Jpeg, Bmp, Tga };

// An encoded w x h image, every pixel the same colour.
std::string Encode(Format f, int w, int h) {
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    // One fixed colour lets a single pixel stand for the whole image when the result is checked.
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 40, rgb[i + 2] = 10;
    std::string out;
    // The stb writers may call this several times for one image, so it appends. It captures
    // nothing, as it has to convert to a plain function pointer; the output string comes in
    // through ctx.
    auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); };
    switch (f) {
        case Format::Png: stbi_write_png_to_func(sink, &out, w, h, 3, rgb.data(), w * 3); break;
        case Format::Jpeg: stbi_write_jpg_to_func(sink, &out, w, h, 3, rgb.data(), 95); break;
        case Format::Bmp: stbi_write_bmp_to_func(sink, &out, w, h, 3, rgb.data()); break;
        case Format::Tga: stbi_write_tga_to_func(sink, &out, w, h, 3, rgb.data()); break;
    }
    return out;
}

// `image` with the size its header declares changed to w x h (a PNG's IHDR, a JPEG's frame header).
std::string Declaring(std::string image, int w, int h) {
    // Writes a 16-bit number high byte first, the order both formats use: 30000 is 0x7530 and
    // becomes 0x75, 0x30.
    auto put16 = [&](size_t at, int v) { image[at] = char(v >> 8), image[at + 1] = char(v & 255); };
    if (image[0] == '\x89') {
        // After the 8-byte signature, 4 bytes of length and 4 of type, width starts at byte 16 and
        // height at 20. Both have 32 bits, so the upper halves are set to zero. The chunk's
        // checksum is left as it was.
        put16(16, 0), put16(18, w), put16(20, 0), put16(22, h);
    } else {
        size_t sof = image.find("\xFF\xC0");
        // From the marker on come 2 marker bytes, 2 of length and 1 of precision, then height at 5
        // and width at 7, the reverse of the PNG order.
        put16(sof + 5, h), put16(sof + 7, w);
    }
    return image;
}

}  // namespace

TEST(ImageDecoder, DecodesPngAndJpegWithinTheLimitAndRefusesEverythingElse) {
    struct Case { const char* name; std::string bytes; int maxSide; const char* error; int w = 0, h = 0; };
    // Where bytes are written by hand the counts matter. A PNG's first 33 bytes are its signature
    // (8) and the whole IHDR chunk (25), so the false data chunk starts right after them. The
    // Huffman segment's length 0x0123 is 291 = 2 + 1 + 16 + 272, which agrees with its contents,
    // so the number of codes is its only fault. Strings holding NULs get an explicit length.
    const Case cases[] = {
        {"png", Encode(Format::Png, 4, 3), 1024, nullptr, 4, 3},
        {"jpeg", Encode(Format::Jpeg, 8, 8), 1024, nullptr, 8, 8},
        {"largest png", Encode(Format::Png, 1024, 2), 1024, nullptr, 1024, 2},
        {"png wider than asked", Encode(Format::Png, 40, 2), 32, "image of 40 x 2 pixels is larger than 32 x 32"},
        {"jpeg wider than asked", Encode(Format::Jpeg, 40, 2), 32, "image of 40 x 2 pixels is larger than 32 x 32"},
        // Never more than 1024 on a side, whatever the caller allows.
        {"png past 1024", Encode(Format::Png, 1025, 1), 4096, "image of 1025 x 1 pixels is larger than 1024 x 1024"},
        // So large that stb itself gives up on it as "unknown image type": the size is what is wrong.
        {"png of 30000 x 30000", Declaring(Encode(Format::Png, 4, 3), 30000, 30000), 1024,
         "image of 30000 x 30000 pixels is larger than 1024 x 1024"},
        {"jpeg of 30000 x 30000", Declaring(Encode(Format::Jpeg, 8, 8), 30000, 30000), 1024,
         "image of 30000 x 30000 pixels is larger than 1024 x 1024"},
        {"jpeg past 1024", Encode(Format::Jpeg, 1, 1100), 4096, "image of 1 x 1100 pixels is larger than 1024 x 1024"},
        {"bmp", Encode(Format::Bmp, 2, 2), 1024, "not an image"},
        {"tga", Encode(Format::Tga, 2, 2), 1024, "not an image"},
        {"pnm with a huge width", "P5\n" + std::string(400, '9') + " 1\n255\n" + std::string(16, 'x'), 1024, "not an image"},
        {"gif", std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13), 1024, "not an image"},
        {"empty", "", 1024, "not an image (empty body)"},
        {"cut-off png", Encode(Format::Png, 4, 3).substr(0, 40), 1024, "not an image"},
        // A data chunk that declares 2 GB and holds 8 bytes.
        {"png chunk longer than the file",
         Encode(Format::Png, 4, 3).substr(0, 33) + std::string("\x7F\xFF\xFF\xF0IDAT12345678", 16), 1024,
         "not an image (a PNG chunk longer than the file)"},
        // 17 codes of each length, 272 in all: more than a table holds.
        {"jpeg huffman table of too many codes",
         std::string("\xFF\xD8\xFF\xC4\x01\x23\x00", 7) + std::string(16, '\x11') + std::string(272, '\x01') + "\xFF\xD9", 1024,
         "not an image (a JPEG Huffman table of more than 256 codes)"},
    };
    for (const Case& c : cases) {
        platform::Texture out;
        std::string error;
        bool ok = platform::DecodeImage(c.bytes, c.maxSide, c.maxSide, out, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.name << ": " << error;
            EXPECT_EQ(out.width, c.w) << c.name;
            EXPECT_EQ(out.height, c.h) << c.name;
            ASSERT_TRUE(out.Filled()) << c.name;
            // JPEG is lossy, so red may be off by up to 8 from the 200 encoded.
            EXPECT_NEAR(out.pixels[0], 200, 8) << c.name;
            // The source has three channels; alpha has to be filled in as opaque.
            EXPECT_EQ(out.pixels[3], 255) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            // rfind from position 0 matches at the start only, so a case may give the beginning of
            // a longer message.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": got \"" << error << "\"";
            EXPECT_FALSE(out.Filled()) << c.name << ": a refused image leaves the texture as it was";
        }
    }
}
