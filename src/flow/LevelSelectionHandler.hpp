#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// The level selection screen: every time it is shown, lifts the lock overlays of the unlocked levels and
// shows the cash balance; the first time in a menu scene, asks for an interstitial. A press on a lock
// clicks and says for a moment which level opens it.
class LevelSelectionHandler : public platform::Component {
public:
    platform::Ref<platform::Text> coins;
    std::vector<platform::Ref<platform::Object>> levels;  // lock overlays: entry i belongs to level i + 1
    platform::Ref<platform::Text> lockedMessage;          // shown for kMessageSeconds after a press on a lock
    std::string buttonSound = "click";
    static constexpr float kMessageSeconds = 2.5f;

    void OnActivate() override;
    void OnStart() override;
    void OnFrame() override;
    // The lock over level `number` was pressed: that level opens when level `number` - 1 is won.
    void OnLockedLevel(int number);

    static void Describe(platform::Describer<LevelSelectionHandler>& d);

private:
    float messageLeft_ = 0.0f;  // unscaled seconds the message still shows
};

}  // namespace game
