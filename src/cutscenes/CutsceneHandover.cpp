#include "cutscenes/CutsceneHandover.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace game {

void CutsceneHandover::Skip() {
    if (handedOver_) return;
    CancelInvokes();
    StopRoutines();
    GetEngine().SetTimeScale(1.0f);
    Loading();
}

void CutsceneHandover::Loading() {
    handedOver_ = true;
    if (auto* sound = GetObject().Get<platform::AudioSource>()) {
        sound->Stop();
        sound->SetEnabled(false);
    }
    if (platform::Object* l = loading.Get()) l->SetActive(true);
}

}  // namespace game
