// The icon decoder on any bytes a feed server could send: a decoded image is whole and at most 1024 square.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/web/ImageDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::Texture out;
    std::string error;
    if (platform::DecodeImage(bytes, 1024, 1024, out, error)) {
        if (!out.Filled() || out.width > 1024 || out.height > 1024) std::abort();
    } else if (error.empty() || out.Filled()) {
        std::abort();
    }
    return 0;
}
