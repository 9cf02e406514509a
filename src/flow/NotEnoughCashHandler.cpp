#include "flow/NotEnoughCashHandler.hpp"

#include "platform/core/Object.hpp"

namespace game {

void NotEnoughCashHandler::OnActivate() {
    // A popup closed and shown again within the 2 s gets its full time, not the rest of the last one.
    CancelInvokes();
    if (platform::Object* h = headline.Get()) h->SetActive(true);
    Invoke(&NotEnoughCashHandler::Disabler, kShownSeconds);
}

void NotEnoughCashHandler::Disabler() {
    if (platform::Object* h = headline.Get()) h->SetActive(false);
    else GetObject().SetActive(false);
}

void NotEnoughCashHandler::Describe(platform::Describer<NotEnoughCashHandler>& d) {
    d.Field("headline", &NotEnoughCashHandler::headline).Op("Disabler", &NotEnoughCashHandler::Disabler);
}

STREAK_COMPONENT(NotEnoughCashHandler);

}  // namespace game
