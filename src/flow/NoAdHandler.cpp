#include "flow/NoAdHandler.hpp"

#include "platform/core/Object.hpp"

namespace game {

void NoAdHandler::OnStart() { Invoke(&NoAdHandler::Disable, kShownSeconds); }

void NoAdHandler::Disable() { GetObject().SetActive(false); }

void NoAdHandler::Describe(platform::Describer<NoAdHandler>& d) { d.Op("Disable", &NoAdHandler::Disable); }

STREAK_COMPONENT(NoAdHandler);

}  // namespace game
