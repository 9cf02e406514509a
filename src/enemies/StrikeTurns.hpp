#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace game {

class EnemyPursuit;

// Takes the strikes of the enemies around one hero in turns, so that a crowd reaching the hero together does
// not land every blow on one frame (10 health gone at once, before the low-health offer could open). It sits
// on the hero, put there by the first enemy that starts; an enemy asks it before each strike. While one
// enemy's strike is landing (its hurt volume on) the turn is that enemy's: another whose strike would land
// meanwhile waits, and strikes the first frame after it. Each enemy's own cool-down still runs from its own
// strike, so the spacing between one enemy's strikes stays what its kind says.
class StrikeTurns : public platform::Component {
public:
    // True when `striker` may strike now; it then holds the turn until its hurt volume goes off.
    bool Take(EnemyPursuit& striker);

private:
    platform::Ref<EnemyPursuit> holder_;  // whose strike landed last
};

}  // namespace game
