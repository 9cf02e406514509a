#pragma once
#include "enemies/EnemyReaction.hpp"

namespace game {

// The superhero's hit reaction: punch 25, kick 25, blast 25; each kind locked for 1 s.
class SuperHeroReaction : public EnemyReaction {
public:
    static constexpr ReactionTable kTable{25.0f, 25.0f, 25.0f, 1.0f};
    SuperHeroReaction() : EnemyReaction(kTable) {}
    static void Describe(platform::Describer<SuperHeroReaction>& d) { DescribeReaction(d); }
};

}  // namespace game
