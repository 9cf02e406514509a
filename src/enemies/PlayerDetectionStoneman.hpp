#pragma once
#include "enemies/EnemyPursuit.hpp"

namespace game {

// The stoneman's pursuit: strikes from 1.8 units, walks 0.05 units a frame, hurt volume on for 0.3 s, then 3 s
// of cool-down.
class PlayerDetectionStoneman : public EnemyPursuit {
public:
    static constexpr PursuitTable kTable{1.8f, 0.05f, 0.3f, 3.0f};
    PlayerDetectionStoneman() : EnemyPursuit(kTable) {}
    static void Describe(platform::Describer<PlayerDetectionStoneman>& d) { DescribePursuit(d); }
};

}  // namespace game
