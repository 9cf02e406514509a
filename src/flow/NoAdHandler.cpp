#include "flow/NoAdHandler.hpp"

#include "platform/core/Object.hpp"

namespace game {

// The shop shows the popup at every "Watch" that finds no video, so each showing gets its own 3 s (the first
// showing alone hiding itself would leave a later one over the shop for good).
void NoAdHandler::OnActivate() {
    CancelInvokes();
    Invoke(&NoAdHandler::Disable, kShownSeconds);
}

void NoAdHandler::Disable() { GetObject().SetActive(false); }

void NoAdHandler::Describe(platform::Describer<NoAdHandler>& d) { d.Op("Disable", &NoAdHandler::Disable); }

STREAK_COMPONENT(NoAdHandler);

}  // namespace game
