/*
 * Hands PlayerDetectionStoneman to the component macro; EnemyPursuit does the work.
 */
#include "enemies/PlayerDetectionStoneman.hpp"

namespace game {

STREAK_COMPONENT(PlayerDetectionStoneman);

}  // namespace game
