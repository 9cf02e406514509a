#include "flow/MenuHandler.hpp"

namespace game {

int MenuHandler::levelIndex = 0;
int MenuHandler::characterIndex = 0;
float MenuHandler::volumeValue = 0.0f;

void MenuHandler::Describe(platform::Describer<MenuHandler>&) {}

STREAK_COMPONENT(MenuHandler);

}  // namespace game
