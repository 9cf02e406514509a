/*
 * Runs the menu from button events and a per-frame volume step. OnButton picks a branch by the
 * button's name and switches screen objects on or off, while OnLevelButton records a level number
 * first. The chosen level and the volumes live in static members, so they outlast one load of the
 * menu scene: OnStart copies the volumes into the sliders, and OnFrame copies the sliders back
 * every frame. Both routes into a level switch on `loading`.
 */
#include "flow/MenuHandler.hpp"

#include <algorithm>

#include "flow/GameVocabulary.hpp"
#include "flow/Settings.hpp"
#include "flow/SoundSettings.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"
#include "platform/core/ProcessValues.hpp"

namespace game {

int MenuHandler::levelIndex = 0;
int MenuHandler::characterIndex = 0;
float MenuHandler::volumeValue = 1.0f;
float MenuHandler::musicValue = 0.5f;
namespace {
// Initialising this constant passes the four statics to ProcessValues. The defaults given here
// repeat the initialisers above, so a change to one needs the other. The && chain goes on only
// while each Enter returns true.
const bool kEntered [[maybe_unused]] = platform::ProcessValues::Enter("levelIndex", &MenuHandler::levelIndex, 0) &&
                                       platform::ProcessValues::Enter("characterIndex", &MenuHandler::characterIndex, 0) &&
                                       platform::ProcessValues::Enter("volumeValue", &MenuHandler::volumeValue, 1.0f) &&
                                       platform::ProcessValues::Enter("musicValue", &MenuHandler::musicValue, 0.5f);
}  // namespace

namespace {
void Show(const platform::Ref<platform::Object>& o, bool on) {
    if (platform::Object* p = o.Get()) p->SetActive(on);
}
bool IsOn(const platform::Ref<platform::Object>& o) {
    platform::Object* p = o.Get();
    return p && p->ActiveSelf();
}
// Null covers both a missing object and an object without a slider, so callers need one test.
platform::Slider* SliderOf(const platform::Ref<platform::Object>& o) {
    platform::Object* p = o.Get();
    return p ? p->Get<platform::Slider>() : nullptr;
}
platform::AudioSource* AudioOf(platform::Object* o) { return o ? o->Get<platform::AudioSource>() : nullptr; }
}  // namespace

void MenuHandler::OnCreate() {
    // Asked for as the menu scene comes in rather than at its first start: the scene is drawn once before
    // its starts run, and that first picture of the menu is then already laid out below the banner.
    platform::Ads::Of(GetEngine()).ShowBanner("Top", "SmartBanner");
}

// Must write the sliders before OnFrame first reads them, or the scene's own slider positions
// would replace the kept volumes.
void MenuHandler::OnStart() {
    // The sliders show the volume the player chose before (in this run, or a stored one), not the scene's.
    if (platform::Slider* s = SliderOf(volumeSlider)) s->SetValue(volumeValue);
    if (platform::Slider* s = SliderOf(musicSlider)) s->SetValue(musicValue);
}

void MenuHandler::OnFrame() {
    // A missing slider leaves its value as it was.
    if (platform::Slider* s = SliderOf(volumeSlider)) volumeValue = s->value;
    if (platform::Slider* s = SliderOf(musicSlider)) musicValue = s->value;
    SoundSettings::Keep(GetEngine());
    // `mainMenu` only decides whether to act; the audio source is looked up by tag.
    if (IsOn(mainMenu))
        if (auto* a = AudioOf(FindWithTag(tags::MainMenu))) a->volume = volumeValue;
    if (IsOn(characterScreen))
        if (auto* a = AudioOf(FindByName(names::CharacterSelection))) a->volume = volumeValue;
}

void MenuHandler::OnLevelButton(int number) {
    if (auto* a = AudioOf(FindWithTag(tags::MainCamera))) a->PlayOneShot(buttonSound);
    // Set before `loading` comes on, so whatever wakes with that object finds the new number.
    levelIndex = number;
    Show(loading, true);
}

// A level chosen earlier in the process is kept. Otherwise a stored 0 gives 1, 4 gives 4 and 12
// gives 10.
void MenuHandler::LeaveForLevel() {
    // Before any level has been chosen in this process the quick-play entries take the furthest level
    // reached, so that the cutscene and the level agree on one number.
    if (levelIndex == 0)
        levelIndex = std::clamp(GetEngine().prefs->GetInt(keys::LevelsUnlocked), 1, kLevelCount);
    Show(loading, true);
    Show(levelScreen, false);
}

// The click comes before the name is compared, so an unknown name still clicks and does nothing
// else. Names must match exactly, case and spaces included.
void MenuHandler::OnButton(std::string name) {
    if (auto* a = AudioOf(mainMenu.Get())) a->PlayOneShot(buttonSound);
    platform::Engine& e = GetEngine();
    if (name == "Play") {
        Show(characterScreen, true);
        Show(mainMenu, false);
    } else if (name == "Settings") {
        Show(settings, true);
    } else if (name == "Cross") {
        Show(settings, false);
    } else if (name == "Reset") {
        // Only the sliders are written; the next OnFrame carries 0.5 and 1.0 into musicValue and
        // volumeValue.
        if (auto* s = SliderOf(musicSlider)) s->SetValue(0.5f);
        if (auto* s = SliderOf(volumeSlider)) s->SetValue(1.0f);
    } else if (name == "Exit") {
        platform::Ads::Of(e).ShowInterstitial();
        Show(exitScreen, true);
    } else if (name == "Yes") {
        e.Quit();
    } else if (name == "No") {
        Show(exitScreen, false);
    } else if (name == "Rate Us") {
        e.services->OpenAddress(Setting(settings::GameRateUsLink));
    } else if (name == "More Apps") {
        e.services->OpenAddress(Setting(settings::MoreAppsLink));
    } else if (name == "Level Back") {
        Show(characterScreen, true);
        Show(levelScreen, false);
        Show(chBG, true);
    } else if (name == "LevelNext" || name == "Survive") {
        LeaveForLevel();
    }
}

void MenuHandler::Describe(platform::Describer<MenuHandler>& d) {
    d.Field("mainMenu", &MenuHandler::mainMenu).Field("exitScreen", &MenuHandler::exitScreen)
        .Field("levelScreen", &MenuHandler::levelScreen).Field("loading", &MenuHandler::loading)
        .Field("settings", &MenuHandler::settings).Field("characterScreen", &MenuHandler::characterScreen)
        .Field("volumeSlider", &MenuHandler::volumeSlider).Field("musicSlider", &MenuHandler::musicSlider)
        .Field("buttonSound", &MenuHandler::buttonSound).Field("chBG", &MenuHandler::chBG)
        .Op("OnLevelButton", &MenuHandler::OnLevelButton)
        .Op("OnButton", &MenuHandler::OnButton);
}

STREAK_COMPONENT(MenuHandler);

}  // namespace game
