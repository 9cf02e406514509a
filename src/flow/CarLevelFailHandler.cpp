/*
 * Ends the level when a car touches this object, and ignores contacts with other tags. Camera,
 * audio source and panel are each optional: if one is missing its step is skipped, and game time
 * still stops.
 */
#include "flow/CarLevelFailHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void CarLevelFailHandler::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Car) return;
    Log("Car has Crashed");
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* a = cam->Get<platform::AudioSource>()) a->PlayOneShot(crashSound);
    if (platform::Object* panel = levelFail.Get()) panel->SetActive(true);
    GetEngine().SetTimeScale(0.0f);
}

void CarLevelFailHandler::Describe(platform::Describer<CarLevelFailHandler>& d) {
    d.Field("levelFail", &CarLevelFailHandler::levelFail).Field("crashSound", &CarLevelFailHandler::crashSound);
}

STREAK_COMPONENT(CarLevelFailHandler);

}  // namespace game
