/*
 * Refuses a strike only while the remembered holder is another enemy still striking.
 */
#include "enemies/StrikeTurns.hpp"

#include "enemies/EnemyPursuit.hpp"

namespace game {

bool StrikeTurns::Take(EnemyPursuit& striker) {
    if (EnemyPursuit* other = holder_.Get(); other && other != &striker && other->Striking()) return false;
    holder_ = &striker;
    return true;
}

}  // namespace game
