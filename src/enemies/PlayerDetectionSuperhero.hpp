#pragma once
#include "enemies/EnemyPursuit.hpp"

namespace game {

// The superhero's pursuit: strikes from 2.5 units, walks 0.05 units a frame, hurt volume on for 0.3 s, then 3 s
// of cool-down.
class PlayerDetectionSuperhero : public EnemyPursuit {
public:
    static constexpr PursuitTable kTable{2.5f, 0.05f, 0.3f, 3.0f};
    PlayerDetectionSuperhero() : EnemyPursuit(kTable) {}
    static void Describe(platform::Describer<PlayerDetectionSuperhero>& d) { DescribePursuit(d); }
};

}  // namespace game
