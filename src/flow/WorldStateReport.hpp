#pragma once
#include <nlohmann/json.hpp>

namespace game {

// What a player sees of the world, for the `state` event: the hero (position, facing, high-speed mode,
// energy), the enemies (kind, position, health, what each is doing), the car (position, facing, speed,
// driven or not), the camera the screen looks through and the markers on the minimap. Positions are
// world metres, facings are yaws in degrees (0 looks along +z, 90 along +x).
class WorldStateReport {
public:
    static void Fill(nlohmann::json& state);
};

}  // namespace game
