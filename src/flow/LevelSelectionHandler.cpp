#include "flow/LevelSelectionHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

// Overlays are only ever lifted here; one lifted stays off for the life of the menu scene.
void LevelSelectionHandler::OnActivate() {
    const platform::Preferences& prefs = *GetEngine().prefs;
    for (size_t i = 0; i < levels.size() && static_cast<int>(i) < StoredCount(prefs, keys::LevelsUnlocked); ++i)
        if (platform::Object* o = levels[i].Get()) o->SetActive(false);
    if (platform::Text* t = coins.Get()) t->text = std::to_string(StoredCount(prefs, keys::CurrentCash));
}

void LevelSelectionHandler::OnStart() { GetEngine().services->ads.ShowInterstitial(); }

void LevelSelectionHandler::Describe(platform::Describer<LevelSelectionHandler>& d) {
    d.Field("coins", &LevelSelectionHandler::coins).Field("levels", &LevelSelectionHandler::levels);
}

STREAK_COMPONENT(LevelSelectionHandler);

}  // namespace game
