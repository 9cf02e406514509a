/*
 * Presents the saved progress and explains locked levels. OnActivate reads the unlocked count and
 * the cash from the preferences, while OnLockedLevel shows a message and starts the countdown in
 * messageLeft_, which OnFrame runs down until it hides the text.
 */
#include "flow/LevelSelectionHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

// Overlays are only ever lifted here; one lifted stays off for the life of the menu scene.
void LevelSelectionHandler::OnActivate() {
    const platform::Preferences& prefs = *GetEngine().prefs;
    // A stored count of 3 lifts entries 0, 1 and 2; 0 lifts none, and a count beyond the list
    // stops at its end.
    for (size_t i = 0; i < levels.size() && static_cast<int>(i) < StoredCount(prefs, keys::LevelsUnlocked); ++i)
        if (platform::Object* o = levels[i].Get()) o->SetActive(false);
    if (platform::Text* t = coins.Get()) t->text = std::to_string(StoredCount(prefs, keys::CurrentCash));
}

void LevelSelectionHandler::OnStart() { platform::Ads::Of(GetEngine()).ShowInterstitial(); }

void LevelSelectionHandler::OnFrame() {
    // Zero or less means no countdown is running, so the text is switched off once, not every
    // frame.
    if (messageLeft_ <= 0.0f) return;
    // Unscaled time lets the message expire even while game time is stopped.
    messageLeft_ -= GetEngine().clock.UnscaledDeltaTime();
    if (messageLeft_ <= 0.0f)
        if (platform::Text* t = lockedMessage.Get()) t->GetObject().SetActive(false);
}

void LevelSelectionHandler::OnLockedLevel(int number) {
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* a = cam->Get<platform::AudioSource>()) a->PlayOneShot(buttonSound);
    platform::Text* t = lockedMessage.Get();
    if (!t) return;
    t->text = "Win level " + std::to_string(number - 1) + " to unlock level " + std::to_string(number);
    t->GetObject().SetActive(true);
    // Set, not added: another press restarts the full time.
    messageLeft_ = kMessageSeconds;
}

void LevelSelectionHandler::Describe(platform::Describer<LevelSelectionHandler>& d) {
    d.Field("coins", &LevelSelectionHandler::coins)
        .Field("levels", &LevelSelectionHandler::levels)
        .Field("lockedMessage", &LevelSelectionHandler::lockedMessage)
        .Field("buttonSound", &LevelSelectionHandler::buttonSound)
        .Op("OnLockedLevel", &LevelSelectionHandler::OnLockedLevel);
}

STREAK_COMPONENT(LevelSelectionHandler);

}  // namespace game
