// Cuts the game's fonts down to the glyphs its text atlas bakes, for the page to download: each font's
// outlines of those characters only, everything else the atlas reads unchanged (FontAtlas::KeepOwnGlyphs).
//   streak_fonts OUT_DIR FONT...     writes OUT_DIR/<name of each FONT>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/gl/FontAtlas.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: streak_fonts OUT_DIR FONT...\n");
        return 2;
    }
    const std::string out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string in = argv[i];
        std::ifstream file(in, std::ios::binary);
        std::vector<uint8_t> whole{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::string error;
        std::vector<uint8_t> cut = frontend::FontAtlas::KeepOwnGlyphs(whole, error);
        if (cut.empty()) {
            std::fprintf(stderr, "streak_fonts: %s: %s\n", in.c_str(), whole.empty() ? "cannot be read" : error.c_str());
            return 1;
        }
        const std::string name = out + "/" + in.substr(in.find_last_of('/') + 1);
        std::ofstream write(name, std::ios::binary);
        write.write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
        if (!write) {
            std::fprintf(stderr, "streak_fonts: cannot write %s\n", name.c_str());
            return 1;
        }
        std::printf("%s: %zu of %zu bytes\n", name.c_str(), cut.size(), whole.size());
    }
    return 0;
}
