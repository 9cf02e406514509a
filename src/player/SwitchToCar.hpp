#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {
class Volume;
}

namespace game {

// A trigger zone next to the car: while the hero is inside it, the HUD control that offers getting in is
// shown. Any other volume (the car's own, an enemy) changes nothing.
class SwitchToCar : public platform::Component {
public:
    platform::Ref<platform::Object> button;  // the HUD control bound to CarGokuSwitches.OnDriveCar

    void OnContactEnter(platform::Volume& other) override;
    void OnContactExit(platform::Volume& other) override;

    static void Describe(platform::Describer<SwitchToCar>& d);
};

}  // namespace game
