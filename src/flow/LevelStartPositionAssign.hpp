#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// The hero start of a level root without an enemy count (won by its zones, lost by the countdown): when the
// root is switched on, the hero is placed, handed to the HUD controls and the follow camera, and gets full
// health.
class LevelStartPositionAssign : public platform::Component {
public:
    platform::Ref<platform::Object> flash;     // the hero
    platform::Ref<platform::Object> position;  // the start pose

    void OnStart() override;

    // The hero start every level shares: world position and Euler angles from `pose`, the HUD's
    // PlayerControls.AssignPlayer(), the follow camera on the main camera switched on and aimed at the
    // hero, and playerHealth back to 100.
    static void StartHero(platform::Component& caller, platform::Object* hero, platform::Object* pose);

    static void Describe(platform::Describer<LevelStartPositionAssign>& d);
};

}  // namespace game
