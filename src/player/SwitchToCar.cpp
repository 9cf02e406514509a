/*
 * Shows a button when a volume tagged as the player makes contact with this object and hides it
 * when such a contact ends; other tags and an unset button are ignored.
 */
#include "player/SwitchToCar.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void SwitchToCar::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Player) return;
    if (platform::Object* b = button.Get()) b->SetActive(true);
}

void SwitchToCar::OnContactExit(platform::Volume& other) {
    if (other.GetObject().tag != tags::Player) return;
    if (platform::Object* b = button.Get()) b->SetActive(false);
}

void SwitchToCar::Describe(platform::Describer<SwitchToCar>& d) { d.Field("button", &SwitchToCar::button); }

STREAK_COMPONENT(SwitchToCar);

}  // namespace game
