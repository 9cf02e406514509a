#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {
class Volume;
}

namespace game {

// The person to rescue, on a trigger zone. When the hero reaches it, the person appears on the hero's back,
// the safe point is switched on, the person's minimap marker is hidden and this object switches itself off,
// which ends the pickup.
class RescuePersonHandler : public platform::Component {
public:
    platform::Ref<platform::Object> onBackPerson;  // the rescued person shown on the hero's back
    platform::Ref<platform::Object> safePoint;     // where to bring the person

    void OnContactEnter(platform::Volume& other) override;

    static void Describe(platform::Describer<RescuePersonHandler>& d);
};

}  // namespace game
