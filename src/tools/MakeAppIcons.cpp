// Makes the installed game's icons from its own art: the logo the first screen shows, painted by the
// game's icon painter on the sky colour of its loading screen, full bleed, so that a phone may cut any
// shape from it (the logo keeps inside the middle 70 %, the safe circle of a maskable icon).
//   streak_icons OUT_DIR     writes icon-180.png, icon-192.png, icon-512.png
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "frontend/gl/ProceduralArt.hpp"

namespace {

bool WriteIcon(const std::string& path, int size) {
    int inner = int(std::lround(size * 0.7));
    platform::Texture logo = frontend::ProceduralArt::Icon("logo", inner);
    if (!logo.Filled()) return false;
    std::vector<unsigned char> rgba(size_t(size) * size * 4);
    int at = (size - inner) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // A sky from deep blue at the top to the street's dusk at the bottom.
            float t = float(y) / float(size - 1);
            float bg[3] = {16 + 40 * t, 24 + 30 * t, 56 + 60 * t};
            float c[3] = {bg[0], bg[1], bg[2]};
            int lx = x - at, ly = y - at;
            if (lx >= 0 && ly >= 0 && lx < logo.width && ly < logo.height) {
                const uint8_t* p = &logo.pixels[(size_t(ly) * logo.width + lx) * 4];
                float a = p[3] / 255.0f;
                for (int i = 0; i < 3; ++i) c[i] = p[i] * a + bg[i] * (1 - a);
            }
            unsigned char* o = &rgba[(size_t(y) * size + x) * 4];
            for (int i = 0; i < 3; ++i) o[i] = (unsigned char)std::lround(std::fmin(255.0f, c[i]));
            o[3] = 255;
        }
    return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: streak_icons OUT_DIR\n");
        return 2;
    }
    for (int size : {180, 192, 512}) {
        std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!WriteIcon(path, size)) {
            std::fprintf(stderr, "streak_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
