#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Getting into the car and out of it again. Each OnDriveCar toggles: getting in hides the hero, hands the
// camera from the follow camera to the car camera (a CameraLookAt on the same camera object, when it has
// one), starts the car's CarController and swaps the on-foot HUD controls for the driving ones; getting out
// stops the car, puts the hero back at `gokuPosition` (its facing unchanged) and swaps everything back.
class CarGokuSwitches : public platform::Component {
public:
    platform::Ref<platform::Object> goku;          // the hero
    platform::Ref<platform::Object> camera;        // carries the FollowCamera (and the car's CameraLookAt)
    platform::Ref<platform::Object> gokuPosition;  // where the hero gets out; rides on the car
    platform::Ref<platform::Object> carControls;   // the HUD controls for driving
    platform::Ref<platform::Object> gokuControls;  // the HUD controls on foot
    platform::Ref<platform::Object> car;           // carries the CarController

    // Bound to the HUD controls that get in and out.
    void OnDriveCar();
    bool Driving() const { return driving; }

    static void Describe(platform::Describer<CarGokuSwitches>& d);

private:
    void SetCarDriven(bool on) const;
    bool driving = false;  // every level starts on foot
};

}  // namespace game
