/*
 * Hands CivilianReaction to the component macro; its behaviour comes from EnemyReaction.
 */
#include "enemies/CivilianReaction.hpp"

namespace game {

STREAK_COMPONENT(CivilianReaction);

}  // namespace game
