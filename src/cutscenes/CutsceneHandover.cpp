#include "cutscenes/CutsceneHandover.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Object.hpp"

namespace game {

void CutsceneHandover::Loading() {
    if (auto* sound = GetObject().Get<platform::AudioSource>()) {
        sound->Stop();
        sound->SetEnabled(false);
    }
    if (platform::Object* l = loading.Get()) l->SetActive(true);
}

}  // namespace game
