#pragma once
#include "enemies/EnemyReaction.hpp"

namespace game {

// The civilian's hit reaction: punch 25, kick 25, blast 25; each kind locked for 1 s.
class CivilianReaction : public EnemyReaction {
public:
    static constexpr ReactionTable kTable{25.0f, 25.0f, 25.0f, 1.0f};
    CivilianReaction() : EnemyReaction(kTable) {}
    static void Describe(platform::Describer<CivilianReaction>& d) { DescribeReaction(d); }
};

}  // namespace game
