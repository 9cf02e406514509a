#include "flow/InGameMenuHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/SoundSettings.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

namespace {
constexpr const char* kMenuScene = "Menu";
constexpr const char* kGameScene = "Game";
}  // namespace

void InGameMenuHandler::OnStart() {
    // The slider starts from the volume set in the menu (or restored at start), not at the scene's value.
    if (platform::Object* o = volume.Get())
        if (auto* slider = o->Get<platform::Slider>()) slider->SetValue(MenuHandler::volumeValue);
}

void InGameMenuHandler::OnFrame() {
    if (platform::Object* o = volume.Get())
        if (auto* slider = o->Get<platform::Slider>()) MenuHandler::volumeValue = slider->value;
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* audio = cam->Get<platform::AudioSource>()) audio->volume = MenuHandler::volumeValue;
    SoundSettings::Keep(GetEngine());
}

void InGameMenuHandler::OnButton(std::string name) {
    platform::Engine& e = GetEngine();
    if (name == "Pause") {
        // With time already stopped a level-end panel (or the low-health offer, or the pause menu itself) is
        // up; "Resume" would then set time running under it, so that a lost level could still be won.
        Pause(true);
    } else if (name == "Main Menu") {
        e.SetTimeScale(1.0f);
        e.scenes.Load(kMenuScene);
    } else if (name == "Restart") {
        e.SetTimeScale(1.0f);
        e.scenes.Load(kGameScene);
    } else if (name == "Resume") {
        e.SetTimeScale(1.0f);
        if (platform::Object* menu = pauseMenu.Get()) menu->SetActive(false);
    } else if (name == "Next") {
        e.SetTimeScale(1.0f);
        // After the last level the run goes back to the menu; the level number stays where it is.
        if (MenuHandler::levelIndex > 9) {
            e.scenes.Load(kMenuScene);
        } else {
            ++MenuHandler::levelIndex;
            e.scenes.Load(kGameScene);
        }
    }
}

void InGameMenuHandler::OnFocusChanged(bool focused) {
    if (!focused) Pause(false);
}

void InGameMenuHandler::Pause(bool withInterstitial) {
    platform::Engine& e = GetEngine();
    if (e.clock.Scale() == 0.0f) return;
    if (withInterstitial) platform::Ads::Of(e).ShowInterstitial(platform::Ads::kPausePlacement);
    e.SetTimeScale(0.0f);
    if (platform::Object* menu = pauseMenu.Get()) menu->SetActive(true);
}

void InGameMenuHandler::Describe(platform::Describer<InGameMenuHandler>& d) {
    d.Field("pauseMenu", &InGameMenuHandler::pauseMenu)
        .Field("volume", &InGameMenuHandler::volume)
        .Op("OnButton", &InGameMenuHandler::OnButton);
}

STREAK_COMPONENT(InGameMenuHandler);

}  // namespace game
