/*
 * Hands PlayerDetectionCivilian to the component macro; EnemyPursuit does the work.
 */
#include "enemies/PlayerDetectionCivilian.hpp"

namespace game {

STREAK_COMPONENT(PlayerDetectionCivilian);

}  // namespace game
