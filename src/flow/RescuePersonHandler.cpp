/*
 * Turns contact with the player-tagged object into a completed pickup; contacts with other objects
 * are ignored.
 */
#include "flow/RescuePersonHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void RescuePersonHandler::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Player) return;
    if (platform::Object* person = onBackPerson.Get()) person->SetActive(true);
    if (platform::Object* point = safePoint.Get()) point->SetActive(true);
    if (auto* marker = GetObject().Get<platform::MinimapMarker>()) marker->Hide();
    // Comes last, once the marker on this same object has been hidden; a missing person or safe
    // point does not stop it.
    GetObject().SetActive(false);
}

void RescuePersonHandler::Describe(platform::Describer<RescuePersonHandler>& d) {
    d.Field("onBackPerson", &RescuePersonHandler::onBackPerson).Field("safePoint", &RescuePersonHandler::safePoint);
}

STREAK_COMPONENT(RescuePersonHandler);

}  // namespace game
