#include "flow/NotEnoughCashHandler.hpp"

#include "platform/core/Object.hpp"

namespace game {

void NotEnoughCashHandler::OnActivate() { Invoke(&NotEnoughCashHandler::Disabler, kShownSeconds); }

void NotEnoughCashHandler::Disabler() { GetObject().SetActive(false); }

void NotEnoughCashHandler::Describe(platform::Describer<NotEnoughCashHandler>& d) {
    d.Op("Disabler", &NotEnoughCashHandler::Disabler);
}

STREAK_COMPONENT(NotEnoughCashHandler);

}  // namespace game
