// The hero look chosen in the shop: kept with the progress, restored at start, and what the shop opens on.
#include "flow/ChosenLook.hpp"
#include "flow/CharacterSelectionHandler.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/MenuWorld.hpp"
#include "support/GameRun.hpp"

#include <optional>

namespace flow_test {
namespace {

using game::ChosenLook;
using game::MenuHandler;

const std::string kShop = "/Canvas/Character Selection";
const std::string kBg = kShop + "/Background";

class ChosenLookTest : public MenuWorld {
protected:
    int ShownItem() { return Get<game::CharacterSelectionHandler>(kShop).ShownItem(); }
    bool ItemShown(int n) { return On(kBg + "/Item " + std::to_string(n)); }
};

TEST_F(ChosenLookTest, TheLookGoneOnWithIsKeptAcrossARestartAndTheShopOpensOnIt) {
    testing_support::TempDir dir("chosen-look");
    engine.prefs = std::make_unique<platform::Preferences>(dir.path);
    int commits = 0, lookWrites = 0;
    Prefs().onCommit = [&] { ++commits; };
    Prefs().onWrite = [&](const std::string& key, int) { lookWrites += key == game::keys::CurrentCar; };
    Prefs().SetInt(game::keys::CarsUnlocked, 4);
    OpenMenu();
    Press("Play");
    Frame();
    Press("Next Car");
    Press("Next Car");
    commits = 0;
    Press("Next");
    Frame();
    EXPECT_EQ(Prefs().GetInt(game::keys::CurrentCar), 3);
    EXPECT_EQ(commits, 1) << "the look is saved with the shop's other writes of that frame, in one save";
    Press("Level Back");
    Press("Next");
    Frame();
    EXPECT_EQ(lookWrites, 1) << "the same look again is not written again";

    // A new process: its values start over, the store is read from the file.
    platform::ProcessValues::ResetAll();
    engine.prefs = std::make_unique<platform::Preferences>(dir.path);
    ChosenLook::Restore(engine);
    EXPECT_EQ(MenuHandler::characterIndex, 3);
    Load("Menu");
    Frame();
    Press("Play");
    Frame();
    EXPECT_EQ(ShownItem(), 3);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(ItemShown(n), n == 3) << n;
    EXPECT_TRUE(On(kBg + "/Next"));
    Press("Next");
    EXPECT_EQ(MenuHandler::characterIndex, 3) << "Next plays the restored look";
    engine.prefs = std::make_unique<platform::Preferences>();  // done with the folder before it goes
}

TEST_F(ChosenLookTest, AStoredLookThatIsNotOwnedOrDoesNotExistFallsBackToTheFirst) {
    struct Case {
        std::optional<int> stored;
        int carsUnlocked;
        int want;  // characterIndex after the restore
    } cases[] = {
        {std::nullopt, 4, 0},  // a first start: no look chosen yet
        {4, 4, 4},
        {1, 0, 1},             // the first look is always owned
        {4, 3, 0},             // a look the count does not cover (an edited or older file)
        {2, -5, 0},            // a damaged count owns only the first
        {5, 4, 0},
        {0, 4, 0},
        {-3, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-99));
        platform::ProcessValues::ResetAll();
        engine.prefs = std::make_unique<platform::Preferences>();
        Prefs().SetInt(game::keys::CarsUnlocked, c.carsUnlocked);
        if (c.stored) Prefs().SetInt(game::keys::CurrentCar, *c.stored);
        ChosenLook::Restore(engine);
        EXPECT_EQ(MenuHandler::characterIndex, c.want);
        OpenMenu();
        Press("Play");
        Frame();
        EXPECT_EQ(ShownItem(), c.want == 0 ? 1 : c.want) << "the shop opens on an owned look";
        EXPECT_TRUE(On(kBg + "/Next"));
    }
}

}  // namespace
}  // namespace flow_test
