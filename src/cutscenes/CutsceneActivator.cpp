#include "cutscenes/CutsceneActivator.hpp"

#include "cutscenes/CutsceneHandover.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Object.hpp"

namespace game {

void CutsceneActivator::OnStart() {
    for (auto& v : menuView)
        if (platform::Object* o = v.Get()) o->SetActive(false);
    const int entry = MenuHandler::levelIndex - 1;
    platform::Object* scene = entry >= 0 && entry < static_cast<int>(cutScenes.size()) ? cutScenes[entry].Get() : nullptr;
    if (scene) {
        shown_ = scene;
        if (platform::Object* s = skip.Get()) s->SetActive(true);
    } else {
        scene = loading.Get();
    }
    if (scene) scene->SetActive(true);
}

void CutsceneActivator::Skip() {
    if (platform::Object* s = skip.Get()) s->SetActive(false);
    if (platform::Object* scene = shown_.Get())
        if (auto* handover = scene->Get<CutsceneHandover>()) handover->Skip();
}

void CutsceneActivator::Describe(platform::Describer<CutsceneActivator>& d) {
    d.Field("cutScenes", &CutsceneActivator::cutScenes).Field("loading", &CutsceneActivator::loading)
        .Field("menuView", &CutsceneActivator::menuView)
        .Field("skip", &CutsceneActivator::skip)
        .Op("Skip", &CutsceneActivator::Skip);
}

STREAK_COMPONENT(CutsceneActivator);

}  // namespace game
