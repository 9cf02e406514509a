/*
 * Small helpers for saved counts, cash sums and the level number.
 */
#include "flow/GameVocabulary.hpp"

#include <algorithm>
#include <limits>

#include "flow/MenuHandler.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

void SetLevelNumber(int level) { MenuHandler::levelIndex = level; }

int StoredCount(const platform::Preferences& prefs, const char* key) { return std::max(prefs.GetInt(key), 0); }

int AddCash(int balance, int amount) {
    constexpr int kMost = std::numeric_limits<int>::max();
    // Compares by subtraction because the sum itself could overflow: kMost - 50 plus 100 gives
    // kMost.
    if (amount > 0 && balance > kMost - amount) return kMost;
    return balance + amount;
}

}  // namespace game
