/*
 * Runs the shop page where the player looks through four items, buys them and goes on with one.
 * The flags c1 to c4 say which item is shown, and paging moves that flag along with the picture
 * and bars. Cash and the unlocked count live in the preferences and are read afresh when needed.
 * Shown items are numbered from 1, while OnBuy, SelectedCharacterNumber and the lists count from
 * 0, so item 3 is weapons[2].
 */
#include "flow/CharacterSelectionHandler.hpp"

#include "flow/ChosenLook.hpp"
#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/store/Preferences.hpp"

namespace game {

namespace {
// Takes null so that callers can pass an unset reference or a failed At lookup straight in.
void Show(platform::Object* o, bool on) {
    if (o) o->SetActive(on);
}
// An index past the end gives null, so a list may be shorter than the number of items.
platform::Object* At(const std::vector<platform::Ref<platform::Object>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}
void ShowChild(platform::Object* o, size_t child, bool on) {
    if (o && child < o->Children().size()) o->Children()[child]->SetActive(on);
}
}  // namespace

// Callers here dereference the result at once, so they must pass 1 to 4.
bool* CharacterSelectionHandler::Flag(int item) {
    switch (item) {
        case 1: return &c1;
        case 2: return &c2;
        case 3: return &c3;
        case 4: return &c4;
        default: return nullptr;
    }
}

// Gives 0 when no flag is set, which PageTo takes as nothing to page from.
int CharacterSelectionHandler::ShownItem() const { return c1 ? 1 : c2 ? 2 : c3 ? 3 : c4 ? 4 : 0; }

void CharacterSelectionHandler::Play(const std::string& clip) {
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* a = cam->Get<platform::AudioSource>()) a->PlayOneShot(clip);
}

// The table is indexed without a range check, so `item` must be 1 to 4.
void CharacterSelectionHandler::SetBars(int item) {
    const Item& it = kItems[item - 1];
    if (auto* b = EnergyBar.Get()) b->SetFill(it.energy);
    if (auto* b = SpeedBar.Get()) b->SetFill(it.speed);
    if (auto* b = PowerBar.Get()) b->SetFill(it.power);
}

void CharacterSelectionHandler::HideGroup(size_t index) {
    for (size_t child = 0; child < 3; ++child) ShowChild(At(carsButtons, index), child, false);
}

void CharacterSelectionHandler::ShowCoins(int cash) {
    if (auto* t = coins.Get()) t->text = std::to_string(cash);
}

void CharacterSelectionHandler::OnActivate() {
    const platform::Preferences& prefs = *GetEngine().prefs;
    Show(bg.Get(), true);
    // The shop opens on the look the player last went on with (kept across restarts), while it is owned;
    // otherwise on the first.
    const int opening = ChosenLook::Owned(prefs, MenuHandler::characterIndex) ? MenuHandler::characterIndex : 1;
    // All flags are cleared before one is set, since ShownItem reports the lowest one set and a
    // leftover could hide the new choice.
    c1 = c2 = c3 = c4 = false;
    *Flag(opening) = true;
    Log("Number" + std::to_string(StoredCount(prefs, keys::CarsUnlocked)));
    UnlockCars();
    for (auto& w : weapons) Show(w.Get(), false);
    Show(At(weapons, size_t(opening - 1)), true);
    SetBars(opening);
    Show(nextButton.Get(), true);
    ShowCoins(StoredCount(prefs, keys::CurrentCash));
}

void CharacterSelectionHandler::OnStart() { platform::Ads::Of(GetEngine()).ShowInterstitial(); }

// One page step from the shown item to `item`; nothing when no item is shown.
void CharacterSelectionHandler::PageTo(int item) {
    // Read before the flags change at the end; it names both the picture to hide and the flag to
    // clear.
    int from = ShownItem();
    if (from == 0) return;
    Show(At(weapons, from - 1), false);
    Show(At(weapons, item - 1), true);
    SetBars(item);
    // Going on needs an owned item, and item 1 always counts as owned. With a stored count of 2,
    // item 2 shows the button and item 3 hides it.
    Show(nextButton.Get(), item == 1 || StoredCount(*GetEngine().prefs, keys::CarsUnlocked) >= item);
    *Flag(from) = false;
    *Flag(item) = true;
}

void CharacterSelectionHandler::OnButton(std::string name) {
    Click();
    int shown = ShownItem();
    if (name == "Next Car") {
        // Wraps forward: 3 gives 3 % 4 + 1 = 4, and 4 gives 0 + 1 = 1.
        PageTo(shown % 4 + 1);
    } else if (name == "Previous Car") {
        // Wraps backward: 3 gives 2, and 1 gives 4.
        PageTo(shown <= 1 ? 4 : shown - 1);
    } else if (name == "Next") {
        GetEngine().prefs->SetInt(keys::FirstTime, 2);
        MenuHandler::characterIndex = shown;
        ChosenLook::Keep(GetEngine(), shown);
        Show(levelScreen.Get(), true);
        Show(bg.Get(), false);
    } else if (name == "Back") {
        platform::Ads::Of(GetEngine()).ShowInterstitial();
        Show(mainMenu.Get(), true);
        GetObject().SetActive(false);
    }
}

// Works on the item of the last refused purchase, which need not be the one now shown; its picture
// is the first child of the weapon object.
void CharacterSelectionHandler::ShowItemPicture(bool on) { ShowChild(At(weapons, SelectedCharacterNumber), 0, on); }

void CharacterSelectionHandler::OnBuy(int id) {
    Click();
    if (id < 0 || id > 3) return;  // no item of that number: the click is all
    platform::Preferences& prefs = *GetEngine().prefs;
    const int price = kItems[id].price;
    const int cash = StoredCount(prefs, keys::CurrentCash);
    // A price of 0 is refused whatever the cash.
    if (price == 0 || cash < price) {
        Play(refusedSound);
        Show(notEnoughCash.Get(), true);
        // Must be stored before ShowItemPicture, which reads it; LaterButton and CompleteMethod
        // use it later to bring the same picture back.
        SelectedCharacterNumber = id;
        ShowItemPicture(false);
        return;
    }
    Play(purchaseSound);
    Show(nextButton.Get(), true);
    // Can't go below zero, as a smaller cash was refused above.
    prefs.SetInt(keys::CurrentCash, cash - price);
    ShowCoins(cash - price);
    // The count is only ever raised: with 1 stored, buying id 1 stores 2, while buying id 0 leaves
    // it alone.
    if (StoredCount(prefs, keys::CarsUnlocked) <= id) prefs.SetInt(keys::CarsUnlocked, id + 1);
    HideGroup(static_cast<size_t>(id));
    UnlockCars();
}

// Hides the buy controls of the first items up to the stored count; the list size also bounds the
// loop, so a larger stored count does no harm.
void CharacterSelectionHandler::UnlockCars() {
    const platform::Preferences& prefs = *GetEngine().prefs;
    for (int i = 0; i < StoredCount(prefs, keys::CarsUnlocked) && i < static_cast<int>(carsButtons.size()); ++i)
        HideGroup(static_cast<size_t>(i));
}

// Undoes what a refused OnBuy did to the screen: the panel goes and the hidden picture returns.
void CharacterSelectionHandler::LaterButton() {
    Show(notEnoughCash.Get(), false);
    ShowItemPicture(true);
}

void CharacterSelectionHandler::Watch() {
    // The video ends in a later frame; by then the menu may have been left, so hold a handle, not `this`.
    platform::Ref<CharacterSelectionHandler> self(this);
    const bool playing = platform::Ads::Of(GetEngine()).ShowRewarded([self](bool completed, const std::string& advertiser) {
        if (CharacterSelectionHandler* shop = self.Get()) shop->CompleteMethod(completed, advertiser);
    });
    // No video to play (the package refused, or is not started): say so rather than leave the press unanswered.
    if (!playing) Show(noAdPopup.Get(), true);
}

void CharacterSelectionHandler::CompleteMethod(bool completed, std::string advertiser) {
    Log("Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False"));
    // An unfinished video pays nothing and leaves the not-enough-cash panel as it was.
    if (!completed) return;
    Show(notEnoughCash.Get(), false);
    platform::Preferences& prefs = *GetEngine().prefs;
    const int cash = AddCash(StoredCount(prefs, keys::CurrentCash), kRewardCash);
    // The same sum is stored and shown, so the label agrees with the preferences.
    prefs.SetInt(keys::CurrentCash, cash);
    ShowCoins(cash);
    Play(cashSound);
    ShowItemPicture(true);
}

// CompleteMethod isn't listed as an operation; it is reached through the callback that Watch
// passes on.
void CharacterSelectionHandler::Describe(platform::Describer<CharacterSelectionHandler>& d) {
    using C = CharacterSelectionHandler;
    d.Field("weapons", &C::weapons).Field("levelScreen", &C::levelScreen).Field("mainMenu", &C::mainMenu)
        .Field("nextButton", &C::nextButton).Field("notEnoughCash", &C::notEnoughCash)
        .Field("noAdPopup", &C::noAdPopup).Field("coins", &C::coins)
        .Field("carsButtons", &C::carsButtons).Field("buttonSound", &C::buttonSound)
        .Field("purchaseSound", &C::purchaseSound).Field("refusedSound", &C::refusedSound).Field("cashSound", &C::cashSound).Field("bg", &C::bg)
        .Field("EnergyBar", &C::EnergyBar).Field("SpeedBar", &C::SpeedBar).Field("PowerBar", &C::PowerBar)
        .Op("OnButton", &C::OnButton).Op("OnBuy", &C::OnBuy).Op("UnlockCars", &C::UnlockCars)
        .Op("LaterButton", &C::LaterButton).Op("Watch", &C::Watch);
}

STREAK_COMPONENT(CharacterSelectionHandler);

}  // namespace game
