#include "flow/NotEnoughCashHandler.hpp"

#include "platform/core/Object.hpp"

namespace game {

void NotEnoughCashHandler::OnActivate() {
    // Shown again within the 2 s, it gets its full time, not the rest of the last one.
    CancelInvokes();
    Invoke(&NotEnoughCashHandler::Disabler, kShownSeconds);
}

void NotEnoughCashHandler::Disabler() { GetObject().SetActive(false); }

void NotEnoughCashHandler::Describe(platform::Describer<NotEnoughCashHandler>& d) {
    d.Op("Disabler", &NotEnoughCashHandler::Disabler);
}

STREAK_COMPONENT(NotEnoughCashHandler);

}  // namespace game
