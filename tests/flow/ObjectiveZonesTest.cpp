/*
 * Puts objective zones into a bare scene, moves tagged visitors into them and checks what each
 * zone switches, logs, pays and stores. The first test crosses the zones with the visitor tags,
 * using a new World for each pair; the others use the ObjectiveZoneTest fixture to follow one zone
 * through repeated entries, delays and missing elements. MenuHandler::levelIndex is static and
 * decides the pay of a win, so it is set before the zones run. An entry takes a move and then a
 * frame, and a second entry by the same visitor needs a Leave in between.
 */
#include <gtest/gtest.h>

#include "flow/CarLevelFailHandler.hpp"
#include "flow/CarStopHandler.hpp"
#include "flow/Level1Finish.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/RescuePersonHandler.hpp"
#include "flow/ToggleBehaviourByTrigger.hpp"
#include "flow/ZoneScene.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/PathFollower.hpp"
#include "platform/ui/Widgets.hpp"

namespace zone_test {
namespace {

using game::MenuHandler;

// Which visitors set each zone off: only the hero for the rescue, the finish and the car stop; only a car
// for the crash zone; anyone for the toggle.
TEST(ObjectiveZones, EachZoneAnswersOnlyToItsTag) {
    // Each of the six tags meets each of the five zones, which makes 30 separate worlds, so no
    // entry can affect the next pair.
    const char* tags[] = {"Player", "Car", "Enemy", "RangeBlast", "Hand1", "Untagged"};
    enum Kind { Rescue, Finish, CarStop, Crash, Toggle };
    for (Kind kind : {Rescue, Finish, CarStop, Crash, Toggle}) {
        for (const char* tag : tags) {
            SCOPED_TRACE("zone " + std::to_string(kind) + ", visitor tagged " + tag);
            World w;
            // A win pays 100 per level number here, so level 3 gives the 300 expected below.
            MenuHandler::levelIndex = 3;
            w.Controller();
            Object& panel = w.Panel("Panel");
            Object& extra = w.Panel("Extra");
            // The car waits at z 50, away from the zone at the origin, and its path leads further
            // off. Only its follower's state matters, in the car stop case.
            Object& car = w.Make("Car", {0, 0, 50});
            auto& follower = car.Add<platform::PathFollower>();
            follower.points = {{0, 0, 50}, {0, 0, 500}};
            follower.speed = 1.0f;
            platform::Image& element = w.Make("Element").Add<platform::Image>();
            // Set in the rescue case alone, the one case that looks at the zone's own object
            // afterwards.
            Object* zoneObject = nullptr;
            switch (kind) {
                case Rescue: {
                    auto& z = w.Zone<game::RescuePersonHandler>();
                    z.onBackPerson = &panel;
                    z.safePoint = &extra;
                    zoneObject = &z.GetObject();
                    break;
                }
                case Finish: {
                    auto& z = w.Zone<game::Level1Finish>();
                    z.levelWin = &panel;
                    z.rescueOnBack = &extra;
                    break;
                }
                case CarStop: {
                    auto& z = w.Zone<game::CarStopHandler>();
                    z.car = &car;
                    z.levelWin = &panel;
                    break;
                }
                case Crash: w.Zone<game::CarLevelFailHandler>().levelFail = &panel; break;
                case Toggle: w.Zone<game::ToggleBehaviourByTrigger>().UIElement = &element; break;
            }
            Object& visitor = w.Visitor(tag);
            // This frame runs with the visitor still at its starting place, so that the move to
            // the origin counts as an entry.
            w.Frame();
            visitor.transform.SetPosition({0, 0, 0});
            // Long enough for the car stop, whose win comes three seconds after the entry; the
            // other zones answer at once.
            w.Seconds(3.5);

            const bool hero = std::string(tag) == "Player";
            switch (kind) {
                case Rescue:
                    EXPECT_EQ(panel.ActiveSelf(), hero);
                    EXPECT_EQ(extra.ActiveSelf(), hero);
                    // The rescue zone switches its own object off, but only for the hero.
                    EXPECT_EQ(zoneObject->ActiveSelf(), !hero);
                    break;
                case Finish:
                    EXPECT_EQ(panel.ActiveSelf(), hero);
                    EXPECT_EQ(extra.ActiveSelf(), hero);
                    EXPECT_EQ(w.Cash(), hero ? 300 : 0);
                    break;
                case CarStop:
                    EXPECT_EQ(follower.Enabled(), !hero);
                    EXPECT_EQ(panel.ActiveSelf(), hero);
                    EXPECT_EQ(w.Cash(), hero ? 300 : 0);
                    break;
                case Crash:
                    EXPECT_EQ(panel.ActiveSelf(), std::string(tag) == "Car");
                    EXPECT_EQ(w.CountLogs("Car has Crashed"), std::string(tag) == "Car" ? 1 : 0);
                    break;
                // No tag is compared: the element starts enabled, and one entry by anyone disables
                // it.
                case Toggle: EXPECT_FALSE(element.Enabled()); break;
            }
        }
    }
}

class ObjectiveZoneTest : public ZoneScene {
protected:
    // Level 5 makes a win pay 500 and unlock level 6, the numbers the tests below expect.
    void SetUp() override {
        MenuHandler::levelIndex = 5;
        Controller();
    }
    // Lets the hero walk into the zone at the origin (and out again with `leave`).
    void Enter(Object& who) {
        who.transform.SetPosition({0, 0, 0});
        Frame();
    }
    // The frame lets the zone notice that the visitor has gone. Without it the next Enter would
    // not be a new entry.
    void Leave(Object& who) {
        who.transform.SetPosition({0, 0, -100});
        Frame();
    }
};

TEST_F(ObjectiveZoneTest, FinishWinsAtOnceAndAsksForAnAdOnlyWhenThePanelIsNotUpYet) {
    Object& won = Panel("Level Won");
    Object& shown = Panel("Rescued At The Finish");
    auto& finish = Zone<game::Level1Finish>();
    finish.levelWin = &won;
    finish.rescueOnBack = &shown;
    Object& hero = Visitor("Player");
    Frame();
    Enter(hero);
    EXPECT_TRUE(won.ActiveSelf());
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(Cash(), 500);
    EXPECT_EQ(engine.prefs->GetInt(game::keys::LevelsUnlocked), 6);

    // Time runs again (as after "Resume"); a second arrival finds the panel up: no second advertisement.
    engine.SetTimeScale(1.0f);
    // The win panel stays up during the walk out and back, so the second win stops time again but
    // asks for no advertisement.
    Leave(hero);
    Enter(hero);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(ObjectiveZoneTest, CarStopHaltsTheCarAndWinsThreeSecondsLaterWithoutAnAd) {
    Object& won = Panel("Level Won");
    Object& car = Make("Runaway Car", {0, 0, 0});
    auto& follower = car.Add<platform::PathFollower>();
    follower.points = {{0, 0, 0}, {0, 0, 1000}};
    follower.speed = 10.0f;
    // The stop zone rides on the car.
    Object& stop = Make("Stop Zone", {0, 0, 0}, &car);
    // As a child of the car the box moves along with it, so the hero has to be placed where the
    // car is by then, not at the origin.
    auto& zone = stop.Add<Volume>();
    zone.shape = Volume::Shape::Box;
    zone.size = {3, 2, 5};
    auto& handler = stop.Add<game::CarStopHandler>();
    handler.car = &car;
    handler.levelWin = &won;
    // At speed 10 the car covers about 20 units in the two seconds below and stays well short of
    // the hero at 200.
    Object& hero = Visitor("Player", {0, 0, 200});
    Seconds(2.0);
    const float z = car.transform.Position().z;
    ASSERT_GT(z, 15.0f);

    hero.transform.SetPosition(car.transform.Position());
    Frame();
    EXPECT_FALSE(follower.Enabled());
    // At 2.9 seconds the win is still due; the 0.2 after that pass the three-second mark. A car
    // that kept driving would be about 29 units further on by now.
    Seconds(2.9);
    EXPECT_NEAR(car.transform.Position().z, z, 0.5f) << "the car stops where it is";
    EXPECT_FALSE(won.ActiveSelf());
    EXPECT_EQ(Scale(), 1.0f);
    Seconds(0.2);
    EXPECT_TRUE(won.ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Cash(), 500);
    EXPECT_EQ(interstitials, 0);
}

TEST_F(ObjectiveZoneTest, EveryEntryIntoTheCarStopZoneRunsItsOwnWinButPaysOnce) {
    Object& won = Panel("Level Won");
    Object& car = Make("Runaway Car");
    car.Add<platform::PathFollower>().points = {{0, 0, 0}, {0, 0, 1}};
    auto& stop = Zone<game::CarStopHandler>();
    stop.car = &car;
    stop.levelWin = &won;
    Object& hero = Visitor("Player");
    Frame();
    Enter(hero);
    // The first entry's win falls due at about 3 seconds, the second's at about 4. The first one
    // stops time, which leaves the second about one second short.
    Seconds(1.0);
    Leave(hero);
    Enter(hero);  // second entry, about 1 s after the first
    Seconds(2.0);
    EXPECT_TRUE(won.ActiveSelf()) << "the first Win";
    EXPECT_EQ(Scale(), 0.0f);

    // The panel is taken down and time restarted so that the second win can be seen; 1.1 seconds
    // cover what was left of its delay.
    won.SetActive(false);
    engine.SetTimeScale(1.0f);
    Seconds(1.1);
    EXPECT_TRUE(won.ActiveSelf()) << "the second entry's Win runs too";
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Cash(), 500) << "the level is paid once per attempt";
}

TEST_F(ObjectiveZoneTest, CrashZoneLosesTheLevelAndStoresNothing) {
    Object& failed = Panel("Level Failed");
    Zone<game::CarLevelFailHandler>().levelFail = &failed;
    Object& car = Visitor("Car");
    Frame();
    Enter(car);
    EXPECT_TRUE(failed.ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(CountLogs("Car has Crashed"), 1);
    // A loss writes no preference at all, neither cash nor an unlocked level.
    EXPECT_TRUE(engine.prefs->All().empty());
    EXPECT_EQ(interstitials, 0);
}

TEST_F(ObjectiveZoneTest, RescuePickupSwitchesItselfOffAndHidesItsMarker) {
    Object& onBack = Panel("On Back Person");
    Object& safePoint = Panel("Safe Point");
    auto& rescue = Zone<game::RescuePersonHandler>();
    rescue.onBackPerson = &onBack;
    rescue.safePoint = &safePoint;
    // The marker sits on the zone's own object, and the pickup hides it as well as switching that
    // object off.
    auto& marker = rescue.GetObject().Add<platform::MinimapMarker>();
    Object& hero = Visitor("Player");
    Frame();
    Enter(hero);
    EXPECT_TRUE(onBack.ActiveSelf());
    EXPECT_TRUE(safePoint.ActiveSelf());
    EXPECT_TRUE(marker.hidden);
    EXPECT_FALSE(rescue.GetObject().ActiveSelf());
    EXPECT_EQ(Scale(), 1.0f);

    // Gone for good: coming back does nothing.
    onBack.SetActive(false);
    // The zone's object is inactive now, so this new entry must not bring the carried person back.
    Leave(hero);
    Enter(hero);
    EXPECT_FALSE(onBack.ActiveSelf());
}

TEST_F(ObjectiveZoneTest, ToggleZoneFlipsItsElementOnEveryEntryAndToleratesNone) {
    platform::Button& element = Make("Drive").Add<platform::Button>();
    auto& toggle = Zone<game::ToggleBehaviourByTrigger>();
    toggle.UIElement = &element;
    // This second zone, at x 10, gets no element; the hero's entry there must pass without effect.
    auto& empty = Zone<game::ToggleBehaviourByTrigger>({10, 0, 0});
    Object& hero = Visitor("Player");
    Object& enemy = Visitor("Enemy");
    Frame();
    Enter(hero);
    EXPECT_FALSE(element.Enabled());
    // The hero is still inside when the enemy arrives. Each visitor's entry counts by itself, so
    // the element flips back.
    Enter(enemy);
    EXPECT_TRUE(element.Enabled()) << "two entries leave it as it was";
    hero.transform.SetPosition({10, 0, 0});
    Frame();
    EXPECT_TRUE(empty.GetObject().ActiveSelf());

    Leave(hero);
    Leave(enemy);
    // The zone still refers to the element when it is destroyed, and the frame after lets the
    // removal take effect before the hero returns.
    engine.Destroy(element.GetObject());
    Frame();
    Enter(hero);  // its element is gone: nothing happens
    EXPECT_TRUE(toggle.GetObject().ActiveSelf());
}

}  // namespace
}  // namespace zone_test
