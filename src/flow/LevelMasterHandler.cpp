#include "flow/LevelMasterHandler.hpp"

#include <algorithm>

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/core/ProcessValues.hpp"

namespace game {

int LevelMasterHandler::targetEnemies = 0;
namespace {
const bool kEntered [[maybe_unused]] = platform::ProcessValues::Enter("targetEnemies", &LevelMasterHandler::targetEnemies, 0);
}

void LevelMasterHandler::OnStart() {
    int& n = MenuHandler::levelIndex;
    if (n < 1 || n > kLevelCount) {
        // 0 means no level was chosen in this process (the menu's quick-play entries): play the furthest
        // level reached. Any other stray number is brought to the nearest level.
        int chosen = n == 0 ? std::clamp(GetEngine().prefs->GetInt(keys::LevelsUnlocked), 1, kLevelCount)
                            : std::clamp(n, 1, kLevelCount);
        Log("Level number " + std::to_string(n) + " is outside 1.." + std::to_string(kLevelCount) + "; playing level " +
            std::to_string(chosen));
        n = chosen;
    }
    LoadNextLevel();
}

void LevelMasterHandler::LoadNextLevel() {
    // The level waits for the player: no enemy walks up, no runaway car sets off and the countdown holds
    // while the objective is being read.
    if (platform::Object* o = objective.Get()) {
        o->SetActive(true);
        GetEngine().SetTimeScale(0.0f);
    }
    for (int i = 0; i < kLevelCount && i < static_cast<int>(levels.size()); ++i)
        if (platform::Object* root = levels[i].Get()) root->SetActive(false);
    const size_t k = static_cast<size_t>(MenuHandler::levelIndex - 1);
    if (k < levels.size())
        if (platform::Object* root = levels[k].Get()) root->SetActive(true);
    if (k < levelObjectives.size())
        if (platform::Object* o = text.Get())
            if (auto* t = o->Get<platform::Text>()) t->text = levelObjectives[k];
}

void LevelMasterHandler::LevelUnlocker() {
    const int n = MenuHandler::levelIndex;
    // Every win path ends here; a second one in the same attempt (enemy count and a finish zone, say) must
    // not pay the level twice.
    if (rewardPaid_) {
        Log("The reward for level " + std::to_string(n) + " has already been paid");
        return;
    }
    rewardPaid_ = true;
    platform::Preferences& prefs = *GetEngine().prefs;
    const int reward = 100 * n;
    prefs.SetInt(keys::CurrentCash, AddCash(StoredCount(prefs, keys::CurrentCash), reward));
    if (auto* t = WinCoinsText.Get()) t->text = std::to_string(reward);
    if (n >= 1 && n <= kLevelCount - 1 && prefs.GetInt(keys::LevelsUnlocked) <= n + 1)
        prefs.SetInt(keys::LevelsUnlocked, n + 1);
}

void LevelMasterHandler::Describe(platform::Describer<LevelMasterHandler>& d) {
    d.Field("levels", &LevelMasterHandler::levels)
        .Field("objective", &LevelMasterHandler::objective)
        .Field("text", &LevelMasterHandler::text)
        .Field("levelObjectives", &LevelMasterHandler::levelObjectives)
        .Field("WinCoinsText", &LevelMasterHandler::WinCoinsText)
        .Op("LevelUnlocker", &LevelMasterHandler::LevelUnlocker);
}

STREAK_COMPONENT(LevelMasterHandler);

}  // namespace game
