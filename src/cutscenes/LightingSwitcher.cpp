#include "cutscenes/LightingSwitcher.hpp"

#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"

namespace game {

platform::Sky* LightingSwitcher::SceneSky(platform::Object* sun) {
    if (!sun) return nullptr;
    if (auto* s = sun->Get<platform::Sky>()) return s;
    for (auto& o : sun->GetScene().Objects())
        if (auto* s = o->Get<platform::Sky>(); s && !o->IsDestroyed()) return s;
    return nullptr;
}

void LightingSwitcher::SkyboxLightingPair::ActivateTreatment(platform::Object* sunTransform) const {
    if (platform::Object* rig = lightingObject.Get()) rig->SetActive(true);
    platform::Sky* sky = SceneSky(sunTransform);
    if (sky) {
        sky->skyTop = skyBoxMaterial.skyTop;
        sky->skyHorizon = skyBoxMaterial.skyHorizon;
        sky->sunColor = skyBoxMaterial.sunColor;
        sky->ambient = skyBoxMaterial.ambient;
    }
    if (platform::Object* cam = camera.Get()) cam->SetActive(true);
    if (sunTransform) {
        sunTransform->transform.SetLocalEulerAngles(sunEulerAngles);
        if (sky) sky->sunDirection = sunTransform->transform.Forward();
    }
}

void LightingSwitcher::SkyboxLightingPair::DeactivateTreatment(platform::Object*) const {
    if (platform::Object* cam = camera.Get()) cam->SetActive(false);
    if (platform::Object* rig = lightingObject.Get()) rig->SetActive(false);
}

void LightingSwitcher::OnStart() {
    for (auto& t : treatments) t.DeactivateTreatment(sunTransform.Get());
    currentIndex = startingIndex;
    if (currentIndex >= 0 && currentIndex < static_cast<int>(treatments.size()))
        treatments[currentIndex].ActivateTreatment(sunTransform.Get());
}

void LightingSwitcher::CycleTreatments() {
    const int n = static_cast<int>(treatments.size());
    if (n == 0 || currentIndex < 0 || currentIndex >= n) return;
    treatments[currentIndex].DeactivateTreatment(sunTransform.Get());
    currentIndex = (currentIndex + n + 1) % n;
    treatments[currentIndex].ActivateTreatment(sunTransform.Get());
}

void LightingSwitcher::SkyMaterial::Describe(platform::Describer<SkyMaterial>& d) {
    d.Field("skyTop", &SkyMaterial::skyTop).Field("skyHorizon", &SkyMaterial::skyHorizon)
        .Field("sunColor", &SkyMaterial::sunColor).Field("ambient", &SkyMaterial::ambient);
}

void LightingSwitcher::SkyboxLightingPair::Describe(platform::Describer<SkyboxLightingPair>& d) {
    d.Field("skyBoxMaterial", &SkyboxLightingPair::skyBoxMaterial)
        .Field("lightingObject", &SkyboxLightingPair::lightingObject)
        .Field("camera", &SkyboxLightingPair::camera)
        .Field("sunEulerAngles", &SkyboxLightingPair::sunEulerAngles);
}

void LightingSwitcher::Describe(platform::Describer<LightingSwitcher>& d) {
    d.Field("startingIndex", &LightingSwitcher::startingIndex).Field("sunTransform", &LightingSwitcher::sunTransform)
        .Field("treatments", &LightingSwitcher::treatments).Field("currentIndex", &LightingSwitcher::currentIndex)
        .Op("CycleTreatments", &LightingSwitcher::CycleTreatments);
}

STREAK_COMPONENT(LightingSwitcher);

}  // namespace game
