#pragma once
// The tags the engine layer and the frontends find objects by: the follow camera and the character
// controller steer by the main camera, the renderer centres the minimap and its camera on the player. The
// game's vocabulary names these same tags for game code.

namespace platform::tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* MainCamera = "MainCamera";
}  // namespace platform::tags
