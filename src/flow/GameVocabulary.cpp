#include "flow/GameVocabulary.hpp"

#include "flow/MenuHandler.hpp"

namespace game {

void SetLevelNumber(int level) { MenuHandler::levelIndex = level; }

}  // namespace game
