/*
 * Hands SuperHeroReaction to the component macro; its behaviour comes from EnemyReaction.
 */
#include "enemies/SuperHeroReaction.hpp"

namespace game {

STREAK_COMPONENT(SuperHeroReaction);

}  // namespace game
