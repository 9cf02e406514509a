#pragma once
#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

namespace frontend {

// What a player sees, made from the `state` report and the screen: the built-in player reads this and
// nothing else. The hero and the HUD (its energy, the car's controls), the camera's facing, the minimap's
// markers and the active screen are there as the report has them; of the enemies only those inside the
// camera's view, each with its kind, position and whether it is down (not what it has noticed or is about
// to do); and `ready`, the buttons a finger could press now (a cooling-down Fireball or Storm is greyed out).
class ScreenView {
public:
    static nlohmann::json Look(platform::Engine& engine, const nlohmann::json& state);
};

}  // namespace frontend
