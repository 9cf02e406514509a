/*
 * Hands PlayerDetectionSuperhero to the component macro; EnemyPursuit does the work.
 */
#include "enemies/PlayerDetectionSuperhero.hpp"

namespace game {

STREAK_COMPONENT(PlayerDetectionSuperhero);

}  // namespace game
