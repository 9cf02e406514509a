#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// The settings' vibration switch, on a button: its label says whether the phone vibrates when the hero is
// struck and when a heavy blow lands ("Vibration: On" / "Vibration: Off"), and a press flips it. The choice
// is kept with the progress ("Vibration Off", 1 when off).
class VibrationSetting : public platform::Component {
public:
    void OnActivate() override;
    void Toggle();
    static void Describe(platform::Describer<VibrationSetting>& d);

private:
    void ShowLabel();
};

}  // namespace game
