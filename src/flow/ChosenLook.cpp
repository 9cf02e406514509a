#include "flow/ChosenLook.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

bool ChosenLook::Owned(const platform::Preferences& prefs, int look) {
    if (look < 1 || look > kLookCount) return false;
    return look == 1 || StoredCount(prefs, keys::CarsUnlocked) >= look;
}

void ChosenLook::Restore(platform::Engine& e) {
    if (!e.prefs || !e.prefs->All().count(keys::CurrentCar)) return;
    // A damaged entry, or one that names a look the count no longer covers, costs the choice only.
    if (int look = e.prefs->GetInt(keys::CurrentCar); Owned(*e.prefs, look)) MenuHandler::characterIndex = look;
}

void ChosenLook::Keep(platform::Engine& e, int look) {
    if (!e.prefs || look < 1 || look > kLookCount) return;
    // Written in the same frame as the shop's other writes, so the one save of that frame holds it.
    if (!e.prefs->All().count(keys::CurrentCar) || e.prefs->GetInt(keys::CurrentCar) != look)
        e.prefs->SetInt(keys::CurrentCar, look);
}

}  // namespace game
