/*
 * The stored flag is the only state: activation and every press rebuild the button's label by
 * reading it back, so the text follows the store.
 */
#include "flow/VibrationSetting.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

void VibrationSetting::OnActivate() { ShowLabel(); }

void VibrationSetting::Toggle() {
    platform::Preferences& prefs = *GetEngine().prefs;
    // Just 1 counts as off, so 0 or a stray 2 both turn into 1 here.
    prefs.SetInt(keys::VibrationOff, prefs.GetInt(keys::VibrationOff) == 1 ? 0 : 1);
    ShowLabel();
}

void VibrationSetting::ShowLabel() {
    if (auto* b = GetObject().Get<platform::Button>())
        b->label = GetEngine().prefs->GetInt(keys::VibrationOff) == 1 ? "Vibration: Off" : "Vibration: On";
}

void VibrationSetting::Describe(platform::Describer<VibrationSetting>& d) { d.Op("Toggle", &VibrationSetting::Toggle); }

STREAK_COMPONENT(VibrationSetting);

}  // namespace game
