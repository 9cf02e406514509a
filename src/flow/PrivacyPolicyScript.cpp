/*
 * Decides at start-up whether to ask for consent or go on to the menu. OnCreate reads the stored
 * marker; later runs start ads from the stored answer and load the menu through a timed call,
 * while on a first run Ok or No stores both keys before loading it. Ad starts here go through
 * StartAds, which sets consent before initialising.
 */
#include "flow/PrivacyPolicyScript.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/Settings.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

void PrivacyPolicyScript::OnCreate() {
    platform::Engine& e = GetEngine();
    // Invoke below counts game time, so a scale left at 0 would hold back the menu.
    e.SetTimeScale(1.0f);
    if (e.prefs->GetInt(keys::PlayFirst) == 0) return;  // first run: the dialog waits for an answer
    // The stored answer, so that a player who declined is never counted as consenting.
    StartAdsWithStoredAnswer(e);
    if (platform::Object* d = Dialog.Get()) d->SetActive(false);
    Invoke(&PrivacyPolicyScript::NextLevel, 1.0f);
}

void PrivacyPolicyScript::StartAdsWithStoredAnswer(platform::Engine& e) {
    // Any stored value but 1 counts as no consent.
    StartAds(e, e.prefs->GetInt(keys::PersonalAds) == 1);
}

void PrivacyPolicyScript::StartAds(platform::Engine& e, bool consent) {
    platform::Ads& ads = platform::Ads::Of(e);
    // Once ads are running, a later call changes nothing, not even the consent.
    if (ads.Initialised()) return;
    ads.SetConsent(consent);
    ads.Initialise();
}

void PrivacyPolicyScript::Ok() {
    StartAds(GetEngine(), true);
    auto& prefs = *GetEngine().prefs;
    prefs.SetInt(keys::PlayFirst, 1);
    prefs.SetInt(keys::PersonalAds, 1);
    GetEngine().scenes.Load(kMenuScene);
}

// A decline starts no ads in this process; the next start-up starts them without consent.
void PrivacyPolicyScript::No() {
    auto& prefs = *GetEngine().prefs;
    prefs.SetInt(keys::PlayFirst, 1);
    prefs.SetInt(keys::PersonalAds, 0);
    GetEngine().scenes.Load(kMenuScene);
}

void PrivacyPolicyScript::PrivacyPolicyLink() { GetEngine().services->OpenAddress(Setting(settings::PrivacyPolicyLink)); }

void PrivacyPolicyScript::NextLevel() { GetEngine().scenes.Load(kMenuScene); }

void PrivacyPolicyScript::Describe(platform::Describer<PrivacyPolicyScript>& d) {
    d.Field("Dialog", &PrivacyPolicyScript::Dialog)
        .Op("Ok", &PrivacyPolicyScript::Ok)
        .Op("No", &PrivacyPolicyScript::No)
        .Op("PrivacyPolicyLink", &PrivacyPolicyScript::PrivacyPolicyLink)
        .Op("NextLevel", &PrivacyPolicyScript::NextLevel);
}

STREAK_COMPONENT(PrivacyPolicyScript);

}  // namespace game
