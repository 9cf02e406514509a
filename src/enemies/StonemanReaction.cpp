/*
 * Hands StonemanReaction to the component macro; its behaviour comes from EnemyReaction.
 */
#include "enemies/StonemanReaction.hpp"

namespace game {

STREAK_COMPONENT(StonemanReaction);

}  // namespace game
