// The shop of the menu scene as shipped: paging, prices, count-based ownership, the rewarded cash.
#include "flow/CharacterSelectionHandler.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "flow/NotEnoughCashHandler.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/packages/Ads.hpp"

namespace flow_test {
namespace {

using game::CharacterSelectionHandler;
using game::keys::CarsUnlocked;
using game::keys::CurrentCash;

// These strings are built from one another, and initialisation follows the order in the file, so
// each must stay below the one it uses.
const std::string kShop = "/Canvas/Character Selection";
const std::string kBg = kShop + "/Background";
const std::string kPopup = kBg + "/Not Enough Cash";

// Tests store cash and a car count, enter the shop through the menu's own buttons, and then read
// the outcome from scene objects, stored preferences and logged events.
class ShopTest : public MenuWorld {
protected:
    // A zero argument means "leave the store as it is", not "store 0". A test that needs a count
    // of 0 after an earlier purchase, or a negative balance, has to write it itself before calling
    // this. The values go in before the menu opens, so the shop finds them on its first showing.
    void OpenShop(int cash = 0, int cars = 0) {
        if (cash) Prefs().SetInt(CurrentCash, cash);
        if (cars) Prefs().SetInt(CarsUnlocked, cars);
        OpenMenu();
        Press("Play");
        Frame();
    }
    CharacterSelectionHandler& Shop() { return Get<CharacterSelectionHandler>(kShop); }
    std::string Item(int n) { return kBg + "/Item " + std::to_string(n); }
    bool Shown(int n) { return On(Item(n)); }
    bool GroupShown(int n) {  // the purchase group of item n has its children up
        Object* g = Find(Item(n) + "/Purchase");
        for (Object* c : g->Children())
            if (c->ActiveSelf()) return true;
        return false;
    }
    // The picture is found by position, as the item's first child, so reordering the children in
    // the scene breaks this check.
    bool PictureShown(int n) { return Find(Item(n))->Children()[0]->ActiveSelf(); }
    std::string CashText() { return Get<platform::Text>(kBg + "/Cash").text; }
    // The order is energy, speed, power. Callers compare the vectors with exact float equality, so
    // expected values must be float literals such as 0.3f.
    std::vector<float> Bars() {
        return {Get<platform::Image>(kBg + "/Energy Bar").fillAmount, Get<platform::Image>(kBg + "/Speed Bar").fillAmount,
                Get<platform::Image>(kBg + "/Power Bar").fillAmount};
    }
    // Counts the preference events logged so far; compare two readings to learn whether a step
    // wrote anything.
    int PrefWrites() const { return static_cast<int>(Of("pref").size()); }
    // After a "Watch" that found no video: the no-ad popup is up for 3 s, nothing is paid, the offer waits.
    void ExpectNoAdPopupHidingItself() {
        const std::string noAd = kBg + "/No Ad";
        EXPECT_TRUE(On(noAd));
        // Calling back() on an empty list is undefined, hence the assertion first. A failure here
        // leaves this helper only, and the calling test goes on.
        ASSERT_FALSE(Ads("rewarded").empty());
        EXPECT_EQ(Ads("rewarded").back()["shown"], false);
        Frame(2);
        EXPECT_EQ(Prefs().GetInt(CurrentCash), 0);
        EXPECT_TRUE(On(kPopup));
        // With the two frames above this stays just short of 3 s, and the 0.2 s below takes it
        // past, so the hiding is pinned from both sides.
        Seconds(2.85);
        EXPECT_TRUE(On(noAd));
        Seconds(0.2);
        EXPECT_FALSE(On(noAd));
        // Closes the purchase popup that was still waiting, so the caller can start another
        // attempt.
        Press("Later");
    }
};

TEST_F(ShopTest, AFreshInstallOpensOnItemOneWithNothingOwnedButIt) {
    OpenShop();
    EXPECT_TRUE(Logged("Number0"));
    EXPECT_TRUE(Shown(1));
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(Shown(n));
    // Items 2 to 4 are not on show here; GroupShown can still answer because it reads each child's
    // own active flag.
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(GroupShown(n)) << n;
    EXPECT_TRUE(On(kBg + "/Next"));
    EXPECT_EQ(CashText(), "0");
    EXPECT_EQ(Bars(), (std::vector<float>{0.3f, 0.5f, 0.4f}));
}

TEST_F(ShopTest, PagingCyclesThroughTheFourItemsWithTheirBarsAndNextOnlyForOwnedOnes) {
    OpenShop(0, 3);
    struct Step {
        const char* button;
        int item;
        std::vector<float> bars;
        bool next;  // owned with "Cars Unlocked" at 3
    };
    // From item 1, the first Previous wraps to 4 and three more lead back to 1; the four Next
    // steps then go round the other way, wrapping from 4 to 1. A count of 3 covers items 1 to 3,
    // so Next is missing on item 4 alone.
    const Step steps[] = {
        {"Previous Car", 4, {0.7f, 0.9f, 0.8f}, false}, {"Previous Car", 3, {0.4f, 0.7f, 0.6f}, true},
        {"Previous Car", 2, {0.5f, 0.6f, 0.3f}, true},  {"Previous Car", 1, {0.3f, 0.5f, 0.4f}, true},
        {"Next Car", 2, {0.5f, 0.6f, 0.3f}, true},      {"Next Car", 3, {0.4f, 0.7f, 0.6f}, true},
        {"Next Car", 4, {0.7f, 0.9f, 0.8f}, false},     {"Next Car", 1, {0.3f, 0.5f, 0.4f}, true},
    };
    for (const Step& s : steps) {
        Press(s.button);
        SCOPED_TRACE(std::string(s.button) + " -> item " + std::to_string(s.item));
        EXPECT_EQ(Shop().ShownItem(), s.item);
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(Shown(n), n == s.item) << n;
        EXPECT_EQ(Bars(), s.bars);
        EXPECT_EQ(On(kBg + "/Next"), s.next);
    }
}

TEST_F(ShopTest, APurchaseNeedsCashAtLeastThePrice) {
    struct Case {
        int item;
        int price;
    };
    for (Case c : {Case{2, 500}, Case{3, 800}, Case{4, 1200}}) {
        // Tries both sides of the limit: item 2 is refused at 499 and sold at 500, leaving 0.
        for (int cash : {c.price - 1, c.price}) {
            SCOPED_TRACE("item " + std::to_string(c.item) + " with " + std::to_string(cash));
            // The round before may have ended in a purchase, and OpenShop(cash) does not write a
            // count of 0.
            Prefs().SetInt(CarsUnlocked, 0);
            OpenShop(cash);
            // The shop opens on item 1, so item n takes n - 1 presses: three for item 4.
            for (int k = 1; k < c.item; ++k) Press("Next Car");
            Press("Buy " + std::to_string(c.item));
            const bool bought = cash >= c.price;
            EXPECT_EQ(Prefs().GetInt(CurrentCash), bought ? 0 : cash);
            EXPECT_EQ(CashText(), std::to_string(bought ? 0 : cash));
            // The count becomes the item's own number rather than going up by one, so buying item
            // 3 first stores 3.
            EXPECT_EQ(Prefs().GetInt(CarsUnlocked), bought ? c.item : 0);
            EXPECT_EQ(On(kPopup), !bought);
            EXPECT_EQ(PictureShown(c.item), bought);  // hidden under the popup
            EXPECT_EQ(GroupShown(c.item), !bought);
            // Demands Next after a purchase only; after a refusal the condition holds whatever the
            // button does.
            EXPECT_TRUE(On(kBg + "/Next") || !bought);
        }
    }
}

TEST_F(ShopTest, OwnershipIsACountBuyingALaterItemOwnsEveryEarlierOne) {
    OpenShop(1200);
    for (int k = 1; k < 4; ++k) Press("Next Car");
    Press("Buy 4");
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 0);
    EXPECT_EQ(Prefs().GetInt(CarsUnlocked), 4);
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(GroupShown(n)) << n;
    // Two steps from item 4: the first wraps to item 1, the second reaches item 2.
    Press("Next Car");
    Press("Next Car");
    EXPECT_TRUE(On(kBg + "/Next"));  // item 2 is owned now

    // A second purchase of an owned item (its buttons are hidden; called as a binding would) charges but
    // never lowers the count.
    Prefs().SetInt(CurrentCash, 600);
    // OnBuy takes an id counted from 0, so 1 is item 2 at 500: 600 becomes 100. The count stays 4
    // because item 2 would only ask for 2.
    Shop().OnBuy(1);
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 100);
    EXPECT_EQ(Prefs().GetInt(CarsUnlocked), 4);
}

TEST_F(ShopTest, ItemOneIsNotForSaleAndIdsWithoutAnItemDoNothingButTheClick) {
    OpenShop(5000);
    // Id 0 is item 1. The balance of 5000 is above every price, so the popup here comes from the
    // item not being for sale, not from a lack of cash.
    Shop().OnBuy(0);
    EXPECT_TRUE(On(kPopup));
    EXPECT_FALSE(PictureShown(1));
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 5000);
    Press("Later");
    EXPECT_FALSE(On(kPopup));
    EXPECT_TRUE(PictureShown(1));

    int writes = PrefWrites();
    long long shots = engine.sounds.Count();
    // Valid ids run from 0 to 3, so -1 and 4 lie directly outside each end and 99 far beyond.
    for (int id : {-1, 4, 99}) Shop().OnBuy(id);
    EXPECT_EQ(PrefWrites(), writes);
    EXPECT_FALSE(On(kPopup));
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 5000);
    EXPECT_EQ(engine.sounds.Count(), shots + 3);  // the click, each time
}

TEST_F(ShopTest, AWatchedVideoAddsTwoHundredFiftyAndAClosedOneChangesNothing) {
    OpenShop(300);
    Press("Next Car");
    Press("Buy 2");
    ASSERT_TRUE(On(kPopup));

    // The outcome is queued before the press that uses it, and the frame after the press lets the
    // video's end reach the shop.
    platform::Ads::Of(engine).QueueRewardedOutcome(false);
    Press("Watch");
    Frame();
    EXPECT_TRUE(Logged("Closed rewarded from: StreakTestAds -> Completed False"));
    EXPECT_TRUE(On(kPopup));
    EXPECT_FALSE(PictureShown(2));
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 300);

    platform::Ads::Of(engine).QueueRewardedOutcome(true);
    Press("Watch");
    Frame();
    EXPECT_TRUE(Logged("Closed rewarded from: StreakTestAds -> Completed True"));
    EXPECT_FALSE(On(kPopup));
    EXPECT_TRUE(PictureShown(2));
    // 300 plus the reward of 250. The second purchase below then takes 500 and leaves 50.
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 550);
    EXPECT_EQ(CashText(), "550");
    EXPECT_EQ(Prefs().GetInt(CarsUnlocked), 0);  // cash only: the player buys again

    Press("Buy 2");
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 50);
    EXPECT_EQ(Prefs().GetInt(CarsUnlocked), 2);
}

TEST_F(ShopTest, AWatchedVideoStopsAtTheLargestBalance) {
    // 2147483647 is the largest 32-bit signed value. Adding 250 to either balance would overflow,
    // so the sum has to be held at that limit.
    for (int cash : {2147483647 - 100, 2147483647}) {
        SCOPED_TRACE(cash);
        OpenShop(cash);
        platform::Ads::Of(engine).QueueRewardedOutcome(true);
        // Called directly because no purchase has failed here, so the popup with its Watch button
        // is not up.
        Shop().Watch();
        Frame();
        EXPECT_EQ(Prefs().GetInt(CurrentCash), 2147483647);
        EXPECT_EQ(CashText(), "2147483647");
    }
}

TEST_F(ShopTest, NegativeStoredCashAndCountsReadAsNothing) {
    Prefs().SetInt(CurrentCash, -600);
    Prefs().SetInt(CarsUnlocked, -3);
    // Called without arguments so that the negative values stored above are kept.
    OpenShop();
    EXPECT_TRUE(Logged("Number0"));
    EXPECT_EQ(CashText(), "0");
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(GroupShown(n)) << n;  // only item 1 owned
    Press("Next Car");
    EXPECT_FALSE(On(kBg + "/Next"));
    Press("Buy 2");
    EXPECT_TRUE(On(kPopup));
    EXPECT_EQ(Prefs().GetInt(CurrentCash), -600) << "the stored value stays until the game writes it";

    platform::Ads::Of(engine).QueueRewardedOutcome(true);
    Press("Watch");
    Frame();
    // The reward is added to the balance as read, 0, and not to the stored -600, which would have
    // given -350.
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 250);
    EXPECT_EQ(CashText(), "250");
}

TEST_F(ShopTest, AVideoEndingAfterTheMenuIsLeftIsHarmless) {
    OpenShop(300);
    Press("Next Car");
    Press("Buy 2");
    Press("Watch");
    Load("Startup");  // the shop is gone before the video's end is delivered
    Frame(2);
    EXPECT_EQ(Prefs().GetInt(CurrentCash), 300);
}

TEST_F(ShopTest, NextProceedsWithTheShownItemAndBackReturnsToTheMainMenu) {
    // With a count of 4 every item is owned, so Next is available wherever the paging stops.
    OpenShop(0, 4);
    Press("Next Car");
    Press("Next Car");
    Press("Next");
    // characterIndex holds the item number counted from 1, unlike the id passed to OnBuy: two
    // steps from item 1 give 3.
    EXPECT_EQ(game::MenuHandler::characterIndex, 3);
    EXPECT_EQ(Prefs().GetInt(game::keys::FirstTime), 2);
    EXPECT_TRUE(On("/Canvas/Level Selection"));
    EXPECT_FALSE(On(kBg));
    Press("Level Back");  // the same item, without the opening sequence
    EXPECT_EQ(Shop().ShownItem(), 3);

    // Moves on to item 4 without confirming it with Next, so that the return through Play can tell
    // the confirmed item from the one last looked at.
    Press("Next Car");
    size_t before = Ads("interstitial").size();
    Press("Back");
    EXPECT_EQ(Ads("interstitial").size(), before + 1);
    EXPECT_TRUE(On("/Canvas/Main Menu"));
    EXPECT_FALSE(On(kShop));
    Press("Play");
    EXPECT_EQ(Shop().ShownItem(), 3) << "the look gone on with, not the one paged to before Back";
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Shown(n), n == 3);
}

TEST_F(ShopTest, ThePopupKeepsItsTitleUntilThePlayerAnswersIt) {
    OpenShop();
    Press("Next Car");
    const std::string title = kPopup + "/Title";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("failed purchase " + std::to_string(attempt));
        Press("Buy 2");
        // Longer than both the 2 s of the timed handler and the 3 s of the no-ad popup, so a popup
        // on either timer would be gone by now.
        Seconds(5.0);
        EXPECT_TRUE(On(kPopup));
        EXPECT_TRUE(On(title));
        EXPECT_FALSE(PictureShown(2));
        Press("Later");
        EXPECT_FALSE(On(kPopup));
        EXPECT_TRUE(PictureShown(2));
    }
}

// The companion that makes a notice go by itself: 2 s of game time after every showing, each its full time.
TEST_F(ShopTest, TheTimedHandlerHidesItsObjectTwoSecondsAfterEveryShowing) {
    OpenMenu();
    Object& notice = engine.scenes.Current().CreateObject("Notice");
    notice.Add<game::NotEnoughCashHandler>();
    Frame();
    Seconds(1.9);
    EXPECT_TRUE(notice.ActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(notice.ActiveSelf());
    // Hidden and shown again within the 2 s: the new showing gets its full time.
    notice.SetActive(true);
    // If the first countdown survived the hiding, it would end 0.5 s into the new showing; the
    // check 1.9 s into it would then find the notice hidden.
    Seconds(1.5);
    notice.SetActive(false);
    notice.SetActive(true);
    Seconds(1.9);
    EXPECT_TRUE(notice.ActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(notice.ActiveSelf());
}

// "Watch" with no video to play: the no-ad popup instead of nothing, hiding itself 3 s after each showing.
TEST_F(ShopTest, WatchShowsTheNoAdPopupWhenThePackageHasNoVideo) {
    OpenShop();
    Press("Next Car");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("watch " + std::to_string(attempt));
        // The second round proves that the no-ad popup gets its full 3 s again and is not left
        // with a used-up timer.
        Press("Buy 2");
        platform::Ads::Of(engine).QueueRewardedOutcome(platform::Ads::Outcome::Unavailable);
        Press("Watch");
        ExpectNoAdPopupHidingItself();
    }
}

TEST_F(ShopTest, WatchShowsTheNoAdPopupWhenThePackageIsNotStarted) {
    Prefs().SetInt(game::keys::PlayFirst, 1);  // consent answered, but the package was never started
    // Goes straight to the menu, past the start-up scene that would have started the ads package.
    Load("Menu");
    Frame();
    Press("Play");
    Frame();
    Press("Next Car");
    Press("Buy 2");
    Press("Watch");
    EXPECT_TRUE(Logged("Ads: rewarded refused, the ads package is not initialised"));
    ExpectNoAdPopupHidingItself();
}

}  // namespace
}  // namespace flow_test
