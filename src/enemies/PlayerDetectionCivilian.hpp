#pragma once
#include "enemies/EnemyPursuit.hpp"

namespace game {

// The civilian's pursuit: strikes from 1.0 units, walks 0.09 units a frame, hurt volume on for 0.5 s, then 3 s
// of cool-down.
class PlayerDetectionCivilian : public EnemyPursuit {
public:
    static constexpr PursuitTable kTable{1.0f, 0.09f, 0.5f, 3.0f};
    PlayerDetectionCivilian() : EnemyPursuit(kTable) {}
    static void Describe(platform::Describer<PlayerDetectionCivilian>& d) { DescribePursuit(d); }
};

}  // namespace game
