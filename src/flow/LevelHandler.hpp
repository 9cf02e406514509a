#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// A level root whose goal is to defeat enemies. When the root is switched on it starts the hero, sets the
// remaining-enemy count to `target`, shows the HUD's count (hidden in levels with other goals) and spawns
// the level's enemies; every frame it shows the count, and 4 s of game time after the count is first seen
// at 0 or below the level is won.
class LevelHandler : public platform::Component {
public:
    platform::Ref<platform::Object> player;          // the hero
    platform::Ref<platform::Object> playerPosition;  // the start pose
    platform::Ref<platform::Object> enemyCount;      // carries the HUD Text showing the count
    platform::Ref<platform::Object> enemyLabel;      // the count's label, shown with it
    int target = 0;                                  // enemy deaths that win the level
    platform::Ref<platform::Object> levelWin;        // the level-won panel
    std::vector<platform::Ref<platform::Object>> enemies;      // templates, each copied once
    std::vector<platform::Ref<platform::Object>> spawnPoints;  // entry i places enemies entry i

    void OnStart() override;
    void OnFrame() override;
    void ActivateEnemies();
    // The level-won sequence, run only as the timed self-call 4 s after the count reached 0.
    void Victory();

    static void Describe(platform::Describer<LevelHandler>& d);

private:
    bool once = false;  // the victory has been scheduled
};

}  // namespace game
