#include "flow/GameVocabulary.hpp"

namespace game {

void ResetProcessValues() {}
void SetLevelNumber(int) {}

}  // namespace game
