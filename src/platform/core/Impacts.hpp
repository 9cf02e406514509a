#pragma once
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>

namespace platform {

// What the fight does that a player should feel: the game raises an impact where a blow lands, an enemy
// goes down, the hero is struck or a level is won; frontends turn them into sparks, shakes and flashes.
// Nothing of the game reads them back, so they never change how a fight goes.
class Impacts {
public:
    enum class Kind { Hit, HeavyHit, Down, HeroHit, Win };
    // The stored setting (kept with the progress) that turns the phone's vibration off: 1 off; absent
    // (read as 0) the phone vibrates when the hero is struck and when a heavy blow lands.
    static constexpr const char* kVibrationOffKey = "Vibration Off";
    struct Impact {
        uint64_t serial;   // counts from 1 over the run; a reader keeps the last one it has seen
        Kind kind;
        glm::vec3 position;
        uint64_t object;   // the struck object's creation index (0 when none)
        double time;       // unscaled game-clock seconds when raised
    };

    void Raise(Kind kind, glm::vec3 position, uint64_t object, double time);
    // The most recent impacts, oldest first (at most kKept).
    const std::deque<Impact>& Recent() const { return recent_; }
    uint64_t LastSerial() const { return serial_; }
    static constexpr size_t kKept = 64;

private:
    std::deque<Impact> recent_;
    uint64_t serial_ = 0;
};

}  // namespace platform
