#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// The shop: four hero looks ("items", the cars of the old names) shown one at a time with three stat bars.
// The player pages through them, buys locked ones with cash, earns 250 cash with a rewarded video when a
// purchase fails, and proceeds to the level selection with the shown look.
//
// Ownership is a count: "Cars Unlocked" = N means items 1..N are owned; item 1 always is.
class CharacterSelectionHandler : public platform::Component {
public:
    std::vector<platform::Ref<platform::Object>> weapons;  // item displays 1..4; child 0 hides under the popup
    platform::Ref<platform::Object> levelScreen;
    platform::Ref<platform::Object> mainMenu;
    platform::Ref<platform::Object> nextButton;  // shown only while the shown item is owned
    platform::Ref<platform::Object> notEnoughCash;
    platform::Ref<platform::Object> noAdPopup;  // shown when "Watch" finds no video to play
    platform::Ref<platform::Text> coins;
    std::vector<platform::Ref<platform::Object>> carsButtons;  // purchase groups; children 0..2 hide once owned
    std::string buttonSound = "click";
    // After the click: a look bought, a purchase refused for want of cash, a rewarded video's cash.
    std::string purchaseSound = "purchase";
    std::string refusedSound = "refused";
    std::string cashSound = "cash";
    platform::Ref<platform::Object> bg;
    platform::Ref<platform::Image> EnergyBar, SpeedBar, PowerBar;

    // Every time the shop screen is shown: the opening sequence (the chosen look shown while it is owned,
    // otherwise item 1; owned groups hidden).
    void OnActivate() override;
    // Once per menu scene load: an interstitial.
    void OnStart() override;
    void OnButton(std::string name);
    // Buys item id + 1 (the buy buttons of items 2, 3 and 4 pass 1, 2 and 3).
    void OnBuy(int id);
    void UnlockCars();
    void LaterButton();
    void Watch();
    // The rewarded video's end: 250 cash when it was watched to the end.
    void CompleteMethod(bool completed, std::string advertiser);

    // The item shown now, 1..4 (0 if none).
    int ShownItem() const;
    int SelectedCharacterNumber = 0;  // the item index whose purchase last failed

    struct Item {
        int price;  // 0: not for sale
        float energy, speed, power;
    };
    static constexpr Item kItems[4] = {
        {0, 0.3f, 0.5f, 0.4f}, {500, 0.5f, 0.6f, 0.3f}, {800, 0.4f, 0.7f, 0.6f}, {1200, 0.7f, 0.9f, 0.8f}};
    static constexpr int kRewardCash = 250;

    static void Describe(platform::Describer<CharacterSelectionHandler>& d);

private:
    bool* Flag(int item);
    void PageTo(int item);
    void SetBars(int item);
    void Click() { Play(buttonSound); }
    void Play(const std::string& clip);
    void HideGroup(size_t index);
    void ShowCoins(int cash);
    void ShowItemPicture(bool on);
    bool c1 = true, c2 = false, c3 = false, c4 = false;
};

}  // namespace game
