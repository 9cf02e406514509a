#pragma once
// Window and renderer tests need a display (Xvfb) and a GL ES 3 context, which the project's set-up installs.
// Where one cannot be had they fail, unless the run says this machine may go without: then they skip.
#include <cstdlib>
#include <cstring>

namespace testing_support {

inline constexpr const char* kNoDisplayHint = "set STREAK_ALLOW_NO_DISPLAY=1 to skip on a machine without a display";

inline bool MayRunWithoutDisplay() {
    const char* v = std::getenv("STREAK_ALLOW_NO_DISPLAY");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace testing_support
