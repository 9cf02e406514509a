#pragma once

namespace platform {

// Bands at the window's edges, in window pixels, that the game's screens keep clear: a phone's notch,
// rounded corners and home indicator, and the ad banner while one shows.
struct ScreenInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
};

}  // namespace platform
