#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// The level controller of the play scene (tag "GameController"): at start it shows the objective panel,
// with game time stopped until the panel's OK (MiscHandler::OnObjectiveNext), switches the chosen level
// root on (the other nine off) and writes its objective; every win pays the level's reward through
// LevelUnlocker.
class LevelMasterHandler : public platform::Component {
public:
    std::vector<platform::Ref<platform::Object>> levels;  // entry i is level i + 1; ten of them
    // Process-wide remaining-enemy count: set at level start, lowered by 1 per enemy death. Can go below 0.
    static int targetEnemies;
    platform::Ref<platform::Object> objective;  // the objective panel
    platform::Ref<platform::Object> text;       // carries the Text that receives the objective
    std::vector<std::string> levelObjectives;   // entry i belongs to level i + 1
    platform::Ref<platform::Text> WinCoinsText;  // on the level-won panel: the cash reward

    // When the play scene starts: brings the level number into 1..10, then the level choice.
    void OnStart() override;
    void LoadNextLevel();
    // Pays the reward of level MenuHandler::levelIndex: 100 x n cash, and unlocks level n + 1 (n = 1..9).
    // Pays at most once per play-scene load.
    void LevelUnlocker();

    static constexpr int kLevelCount = 10;
    static void Describe(platform::Describer<LevelMasterHandler>& d);

private:
    bool rewardPaid_ = false;
};

}  // namespace game
