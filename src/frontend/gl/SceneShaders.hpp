#pragma once
#include <string>

namespace frontend {

// The GLSL ES 3.00 sources of the world's programs: the lit shapes (instanced), the sky behind them and the
// high-speed blur over the finished picture.
struct SceneShaders {
    static const char* const kLitVs;
    // The model files' parts (skinned or not), drawn with the lit shapes' fragment programs.
    static const char* const kModelVs;
    // The lit shapes' fragment program in one of its flavours: lit and textured (ground, looks), lit in plain
    // colours, glowing (no lighting: sparks, lamps, flashes), a shadow on the street, or a facade (the
    // buildings' window texture, lit windows and dark ones). `dithered`: drawn solid through a fixed pattern
    // that keeps as many of its pixels as its opacity asks for (a character faded out of the hero's way).
    enum class Flavour { kTextured, kPlain, kGlowing, kShadow, kFacade, kCount };
    static std::string LitFs(Flavour flavour, bool dithered = false);
    static const char* const kLitFs;  // without its #version line and flavour
    static const char* const kSkyVs;
    static const char* const kSkyFs;
    static const char* const kBlurVs;
    // The blur's fragment program gathering `taps` samples along each pixel's smear.
    static std::string BlurFs(int taps);
    static const char* const kBlurFs;  // without its #version line and tap count
};

}  // namespace frontend
