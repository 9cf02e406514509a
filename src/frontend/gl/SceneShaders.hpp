#pragma once

namespace frontend {

// The GLSL ES 3.00 sources of the world's programs: the lit shapes (instanced), the sky behind them and the
// high-speed blur over the finished picture.
struct SceneShaders {
    static const char* const kLitVs;
    static const char* const kLitFs;
    static const char* const kSkyVs;
    static const char* const kSkyFs;
    static const char* const kBlurVs;
    static const char* const kBlurFs;
};

}  // namespace frontend
