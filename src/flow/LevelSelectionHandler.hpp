#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// The level selection screen: every time it is shown, lifts the lock overlays of the unlocked levels and
// shows the cash balance; the first time in a menu scene, asks for an interstitial.
class LevelSelectionHandler : public platform::Component {
public:
    platform::Ref<platform::Text> coins;
    std::vector<platform::Ref<platform::Object>> levels;  // lock overlays: entry i belongs to level i + 1

    void OnActivate() override;
    void OnStart() override;

    static void Describe(platform::Describer<LevelSelectionHandler>& d);
};

}  // namespace game
