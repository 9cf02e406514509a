#include "flow/GameVocabulary.hpp"

#include <algorithm>
#include <limits>

#include "flow/LevelMasterHandler.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/store/Preferences.hpp"
#include "player/PlayerControls.hpp"
#include "player/PlayerReaction.hpp"

namespace game {

void ResetProcessValues() {
    MenuHandler::levelIndex = 0;
    MenuHandler::characterIndex = 0;
    MenuHandler::volumeValue = 0.0f;
    PlayerReaction::playerHealth = 100.0f;
    LevelMasterHandler::targetEnemies = 0;
    PlayerControls::slowMotion = false;
}

void SetLevelNumber(int level) { MenuHandler::levelIndex = level; }

int StoredCount(const platform::Preferences& prefs, const char* key) { return std::max(prefs.GetInt(key), 0); }

int AddCash(int balance, int amount) {
    constexpr int kMost = std::numeric_limits<int>::max();
    if (amount > 0 && balance > kMost - amount) return kMost;
    return balance + amount;
}

namespace {
// The process-wide values in every `state` event, so that a run can be checked from its log.
const bool g_reported [[maybe_unused]] = platform::StateReport::Add([](nlohmann::json& s) {
    s["levelIndex"] = MenuHandler::levelIndex;
    s["characterIndex"] = MenuHandler::characterIndex;
    s["volumeValue"] = MenuHandler::volumeValue;
    s["playerHealth"] = PlayerReaction::playerHealth;
    s["targetEnemies"] = LevelMasterHandler::targetEnemies;
    s["slowMotion"] = PlayerControls::slowMotion;
});
}  // namespace

}  // namespace game
