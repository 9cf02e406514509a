#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {
class Volume;
}

namespace game {

// A finish zone: when the hero enters it the level is won at once (level-won panel, an interstitial unless
// the panel is already up, game time stopped, the level's reward).
class Level1Finish : public platform::Component {
public:
    platform::Ref<platform::Object> levelWin;      // the level-won panel
    platform::Ref<platform::Object> rescueOnBack;  // switched on when the hero reaches the finish

    void OnContactEnter(platform::Volume& other) override;

    static void Describe(platform::Describer<Level1Finish>& d);
};

// The level reward of a win by a zone: LevelUnlocker of the level controller (tag "GameController").
void PayLevelReward(const platform::Component& caller);

}  // namespace game
