#pragma once
#include "enemies/EnemyReaction.hpp"

namespace game {

// The stoneman's hit reaction: punch 20, kick 20, blast 25; each kind locked for 1 s.
class StonemanReaction : public EnemyReaction {
public:
    static constexpr ReactionTable kTable{20.0f, 20.0f, 25.0f, 1.0f};
    StonemanReaction() : EnemyReaction(kTable) {}
    static void Describe(platform::Describer<StonemanReaction>& d) { DescribeReaction(d); }
};

}  // namespace game
