#include "cutscenes/CutsceneActivator.hpp"

#include "flow/MenuHandler.hpp"
#include "platform/core/Object.hpp"

namespace game {

void CutsceneActivator::OnStart() {
    for (auto& v : menuView)
        if (platform::Object* o = v.Get()) o->SetActive(false);
    const int entry = MenuHandler::levelIndex - 1;
    platform::Object* scene = entry >= 0 && entry < static_cast<int>(cutScenes.size()) ? cutScenes[entry].Get() : nullptr;
    if (!scene) scene = loading.Get();
    if (scene) scene->SetActive(true);
}

void CutsceneActivator::Describe(platform::Describer<CutsceneActivator>& d) {
    d.Field("cutScenes", &CutsceneActivator::cutScenes).Field("loading", &CutsceneActivator::loading)
        .Field("menuView", &CutsceneActivator::menuView);
}

STREAK_COMPONENT(CutsceneActivator);

}  // namespace game
