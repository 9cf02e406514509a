/*
 * On each contact, inverts the current enabled flag of the element Describe exposes as a field,
 * whichever volume it was that entered.
 */
#include "flow/ToggleBehaviourByTrigger.hpp"

#include "platform/physics/Volume.hpp"

namespace game {

void ToggleBehaviourByTrigger::OnContactEnter(platform::Volume&) {
    if (platform::Widget* w = UIElement.Get()) w->SetEnabled(!w->Enabled());
}

void ToggleBehaviourByTrigger::Describe(platform::Describer<ToggleBehaviourByTrigger>& d) {
    d.Field("UIElement", &ToggleBehaviourByTrigger::UIElement);
}

STREAK_COMPONENT(ToggleBehaviourByTrigger);

}  // namespace game
