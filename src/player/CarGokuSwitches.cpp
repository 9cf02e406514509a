/*
 * A single operation flips between walking and driving, with `driving` as the only state kept
 * between calls. Each flip moves three things together: who steers the camera, whether the car
 * runs, and which hero and HUD objects are active. Unset references and missing components are
 * skipped one by one, so a partly wired scene still switches the rest.
 */
#include "player/CarGokuSwitches.hpp"

#include "platform/core/Object.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/packages/CarController.hpp"
#include "platform/packages/FollowCamera.hpp"
#include "player/CameraLookAt.hpp"

namespace game {

namespace {
void SetFollowCamera(platform::Object* camera, bool on) {
    if (!camera) return;
    if (auto* follow = camera->Get<platform::FollowCamera>()) follow->SetEnabled(on);
}
void Show(const platform::Ref<platform::Object>& o, bool on) {
    if (platform::Object* p = o.Get()) p->SetActive(on);
}
}  // namespace

// The car camera and the car's engine (its controller and its sound) follow the driving state, so that
// neither fights the hero's follow camera or moves the car while nobody sits in it.
void CarGokuSwitches::SetCarDriven(bool on) const {
    if (platform::Object* cam = camera.Get())
        if (auto* look = cam->Get<CameraLookAt>()) look->SetEnabled(on);
    if (platform::Object* c = car.Get())
        if (auto* engine = c->Get<platform::CarController>()) engine->SetEnabled(on);
    if (platform::Object* c = car.Get())
        if (auto* sound = c->Get<platform::AudioSource>()) sound->playing = on;
}

// In both directions the old camera component is disabled before the new one is enabled, so the
// toggle does not leave both steering the same camera in between.
void CarGokuSwitches::OnDriveCar() {
    if (!driving) {
        Log("OnCar");
        driving = true;
        Show(goku, false);
        SetFollowCamera(camera.Get(), false);
        SetCarDriven(true);
        Show(carControls, true);
        Show(gokuControls, false);
    } else {
        Log("OnFoot");
        driving = false;
        SetCarDriven(false);
        Show(goku, true);
        // The spot is read at the moment of getting out, so the hero appears where the car is now.
        // Without a spot it reappears where it was hidden.
        if (platform::Object* hero = goku.Get())
            if (platform::Object* spot = gokuPosition.Get()) hero->transform.SetPosition(spot->transform.Position());
        SetFollowCamera(camera.Get(), true);
        Show(carControls, false);
        Show(gokuControls, true);
    }
}

void CarGokuSwitches::Describe(platform::Describer<CarGokuSwitches>& d) {
    d.Field("goku", &CarGokuSwitches::goku)
        .Field("camera", &CarGokuSwitches::camera)
        .Field("gokuPosition", &CarGokuSwitches::gokuPosition)
        .Field("carControls", &CarGokuSwitches::carControls)
        .Field("gokuControls", &CarGokuSwitches::gokuControls)
        .Field("car", &CarGokuSwitches::car)
        .Op("OnDriveCar", &CarGokuSwitches::OnDriveCar);
}

STREAK_COMPONENT(CarGokuSwitches);

}  // namespace game
