/*
 * Checks getting into and out of a car, driving it, and the handover between the two camera
 * behaviours. The fixture builds the scene by hand, so each test starts on foot with the driving
 * parts switched off. OnDriveCar is a toggle: one call gets in, the next gets out. Tests set the
 * stick or keys on engine.input, let frames run, then read transforms, enabled flags and speed.
 * Input stays held until a test changes it, so a car that should coast needs the stick centred
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flow/Level1Finish.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/ZoneScene.hpp"
#include "platform/packages/CarController.hpp"
#include "platform/packages/FollowCamera.hpp"
#include "player/CameraLookAt.hpp"
#include "player/CarGokuSwitches.hpp"
#include "player/SwitchToCar.hpp"

namespace zone_test {
namespace {

using platform::CarController;

// A hero, a camera with the follow camera and the (switched off) car camera, a car with its engine, the
// driver seat, the point where the hero gets out and the zone beside it, and the two groups of HUD controls.
class DrivingTest : public ZoneScene {
protected:
    Object* hero = nullptr;
    Object* camera = nullptr;
    Object* car = nullptr;
    Object* driver = nullptr;
    Object* getOut = nullptr;
    Object* offer = nullptr;
    Object* carControls = nullptr;
    Object* footControls = nullptr;
    CarController* engineOfCar = nullptr;
    game::CameraLookAt* carCamera = nullptr;
    platform::FollowCamera* follow = nullptr;
    game::CarGokuSwitches* switches = nullptr;

    void SetUp() override {
        hero = &Visitor("Player", {5, 0, 0});
        // A heading of 90 differs from the car's 0, so the getting-out test can tell the hero's
        // own kept heading from one taken over from the car.
        hero->transform.SetEulerAngles({0, 90, 0});
        camera = &Make("Main Camera", {0, 3, -6});
        camera->tag = game::tags::MainCamera;
        follow = &camera->Add<platform::FollowCamera>();
        follow->SetTarget(hero);
        carCamera = &camera->Add<game::CameraLookAt>();
        // Both behaviours sit on the same camera object, so just one may be enabled at a time; on
        // foot that is the follow camera.
        carCamera->SetEnabled(false);

        car = &Make("Car", {0, 0, 0});
        car->tag = game::tags::Car;
        auto& body = car->Add<Volume>();
        body.shape = Volume::Shape::Box;
        body.size = {2, 1.5f, 4};
        engineOfCar = &car->Add<CarController>();
        engineOfCar->SetEnabled(false);
        driver = &Make("Driver", {0, 0.5f, 0}, car);
        driver->tag = game::tags::Player;
        driver->Add<Volume>().radius = 0.5f;
        driver->SetActive(false);
        engineOfCar->driver = driver;
        // A child of the car, 7 behind it and 3 up, so the camera's goal moves and turns with the
        // car.
        Object& view = Make("Camera Point", {0, 3, -7}, car);
        carCamera->targetRotation = &view;
        // The same spot as the centre of the drive zone, so a hero who gets out stands inside the
        // zone again.
        getOut = &Make("Get Out Point", {2.5f, 0, 0}, car);
        Object& zone = Make("Drive Zone", {2.5f, 0, 0}, car);
        auto& zv = zone.Add<Volume>();
        zv.shape = Volume::Shape::Box;
        zv.size = {2, 2, 4};

        carControls = &Panel("Car Controls");
        footControls = &Make("Foot Controls");
        // Being a child of the foot controls, the button is hidden along with them, while its own
        // active flag still records what the zone decided.
        offer = &Make("Drive", {}, footControls);
        offer->SetActive(false);
        zone.Add<game::SwitchToCar>().button = offer;

        switches = &Make("Switches").Add<game::CarGokuSwitches>();
        switches->goku = hero;
        switches->camera = camera;
        switches->gokuPosition = getOut;
        switches->carControls = carControls;
        switches->gokuControls = footControls;
        switches->car = car;
        Frame();
    }
};

TEST_F(DrivingTest, TheOfferShowsWhileTheHeroStandsInTheZoneAndNotForOthers) {
    EXPECT_FALSE(offer->ActiveSelf());
    for (const char* tag : {"Car", "Enemy", "EnemyHand"}) {
        Object& other = Visitor(tag, {2.5f, 0, 0});
        Frame();
        EXPECT_FALSE(offer->ActiveSelf()) << tag;
        // Removed, with a frame to let the overlap end, so that the next tag is tried in an empty
        // zone.
        engine.Destroy(other);
        Frame();
    }
    // The zone covers x from 1.5 to 3.5 and z from -2 to 2. This point is inside it; the starting
    // x of 5 is not.
    hero->transform.SetPosition({2.5f, 0, 1});
    Frame();
    EXPECT_TRUE(offer->ActiveSelf());
    hero->transform.SetPosition({10, 0, 0});
    Frame();
    EXPECT_FALSE(offer->ActiveSelf());
}

TEST_F(DrivingTest, GettingInAndOutSwapsHeroCameraAndControls) {
    hero->transform.SetPosition({2.5f, 0, 0});
    Frame();
    ASSERT_TRUE(offer->ActiveSelf());

    // No frame runs between this call and the checks below, so the whole swap has to happen inside
    // the call.
    switches->OnDriveCar();
    EXPECT_TRUE(switches->Driving());
    EXPECT_EQ(CountLogs("OnCar"), 1);
    EXPECT_FALSE(hero->ActiveSelf());
    EXPECT_FALSE(follow->Enabled());
    EXPECT_TRUE(carCamera->Enabled());
    EXPECT_TRUE(engineOfCar->Enabled());
    EXPECT_TRUE(driver->ActiveSelf());
    EXPECT_TRUE(carControls->ActiveSelf());
    EXPECT_FALSE(footControls->ActiveSelf());
    Frame();
    // ActiveSelf ignores parents, so the hidden foot controls alone would not satisfy this: the
    // zone itself must have switched the button off.
    EXPECT_FALSE(offer->ActiveSelf()) << "the hero left the zone when it got in";

    // Drive a little way; the point where the hero gets out rides with the car.
    engine.input.joystick = {0.0f, 1.0f};
    Seconds(1.5);
    engine.input.joystick = {0.0f, 0.0f};
    // Read right before getting out, with no frame between, because a car still rolling would
    // carry the point onwards.
    const glm::vec3 spot = getOut->transform.Position();
    // Makes sure the car really moved; otherwise the hero's position check below would also pass
    // with a fixed get-out point.
    ASSERT_GT(spot.z, 3.0f);

    switches->OnDriveCar();
    EXPECT_FALSE(switches->Driving());
    EXPECT_EQ(CountLogs("OnFoot"), 1);
    EXPECT_TRUE(hero->ActiveSelf());
    EXPECT_NEAR(glm::distance(hero->transform.Position(), spot), 0.0f, 1e-4f);
    EXPECT_NEAR(hero->transform.EulerAngles().y, 90.0f, 1e-3f) << "facing as before getting in";
    EXPECT_TRUE(follow->Enabled());
    EXPECT_FALSE(carCamera->Enabled());
    EXPECT_FALSE(engineOfCar->Enabled());
    EXPECT_FALSE(driver->ActiveSelf());
    EXPECT_FALSE(carControls->ActiveSelf());
    EXPECT_TRUE(footControls->ActiveSelf());
    const glm::vec3 parked = car->transform.Position();
    engine.input.joystick = {0.0f, 1.0f};
    Seconds(0.5);
    // Compared exactly: neither the held throttle nor speed left over from the drive may move the
    // car once its controller is disabled.
    EXPECT_EQ(car->transform.Position(), parked) << "nobody at the wheel, the car stays";
}

TEST_F(DrivingTest, CarAcceleratesSteersBrakesAndReversesWithTheWalkingControls) {
    switches->OnDriveCar();
    // W held: forward along the car's facing (+Z).
    engine.input.SetHeld("W", true);
    Seconds(1.0);
    engine.input.SetHeld("W", false);
    // From rest, one second at constant acceleration gives a speed equal to the acceleration; the
    // tolerance leaves room for frame steps.
    EXPECT_NEAR(engineOfCar->Speed(), engineOfCar->acceleration * 1.0f, 0.3f);
    EXPECT_GT(car->transform.Position().z, 3.0f);
    EXPECT_NEAR(car->transform.Position().x, 0.0f, 1e-3f);

    // Steering right while rolling turns the car to the right (yaw grows).
    engine.input.joystick = {1.0f, 0.3f};
    Seconds(0.5);
    const float yaw = car->transform.EulerAngles().y;
    EXPECT_GT(yaw, 20.0f);
    EXPECT_LT(yaw, 90.0f);

    // Brake to a stop, then reverse.
    engine.input.joystick = {0.0f, -1.0f};
    Seconds(0.6);
    EXPECT_LE(engineOfCar->Speed(), 0.0f);
    Seconds(1.0);
    EXPECT_LT(engineOfCar->Speed(), 0.0f);
    EXPECT_GE(engineOfCar->Speed(), -engineOfCar->reverseSpeed);

    // Standing still, steering alone does not turn it.
    engine.input.joystick = {0.0f, 1.0f};
    while (engineOfCar->Speed() < 0.0f) Frame();
    engine.input.joystick = {0.0f, 0.0f};
    Seconds(5.0);  // rolls out to a stop
    // Must be exactly zero, since a car still rolling slightly would turn under the steering
    // below.
    EXPECT_EQ(engineOfCar->Speed(), 0.0f);
    const float still = car->transform.EulerAngles().y;
    engine.input.joystick = {-1.0f, 0.0f};
    Seconds(0.5);
    EXPECT_NEAR(car->transform.EulerAngles().y, still, 1e-3f);
}

TEST_F(DrivingTest, SolidVolumesStopTheCar) {
    Object& wall = Make("Wall", {0, 0, 12});
    auto& v = wall.Add<Volume>();
    v.shape = Volume::Shape::Box;
    v.isTrigger = false;
    v.size = {10, 4, 1};
    switches->OnDriveCar();
    engine.input.joystick = {0.0f, 1.0f};
    Seconds(4.0);
    // The wall is 1 thick and centred at z = 12, so its near face is at 11.5. The car's centre
    // stops one radius short of that, with 0.05 of slack.
    EXPECT_LT(car->transform.Position().z, 12.0f - 0.5f - engineOfCar->radius + 0.05f);
    EXPECT_LT(engineOfCar->Speed(), 0.5f);
}

// Driving at a wall 30 degrees off head-on: the car turns along it and scrapes on at speed; it does not wedge.
TEST_F(DrivingTest, AGlancingHitSlidesAlongTheWall) {
    Object& wall = Make("Wall", {0, 0, 12});
    wall.transform.SetEulerAngles({0, 30, 0});
    auto& v = wall.Add<Volume>();
    v.shape = Volume::Shape::Box;
    v.isTrigger = false;
    // Wide enough that the car does not run off the end while it scrapes along.
    v.size = {60, 4, 1};
    switches->OnDriveCar();
    engine.input.SetHeld("W", true);
    Seconds(2.0);  // the wall is reached after 1.6 s
    // The wall's direction on the side the car is deflected to, about (-0.87, 0, 0.5). A car
    // heading along +Z already has a positive share of it.
    const glm::vec3 tangent{-std::cos(glm::radians(30.0f)), 0, std::sin(glm::radians(30.0f))};
    // Taken after contact, so the distance below counts the scraping and not the approach.
    const glm::vec3 at = car->transform.Position();
    Seconds(1.0);
    EXPECT_GT(glm::dot(car->transform.Position() - at, tangent), 8.0f) << "a second of scraping along the wall";
    EXPECT_GT(engineOfCar->Speed(), 10.0f);
    // Yaw 300 faces (sin 300, cos 300), about (-0.87, 0.5) in x and z, which is the tangent above.
    EXPECT_NEAR(car->transform.EulerAngles().y, 300.0f, 1.0f);  // facing along the wall
    // Never through it: the car's side stays on the near side of the wall's face.
    const glm::vec3 normal{std::sin(glm::radians(30.0f)), 0, std::cos(glm::radians(30.0f))};
    // Measured along the normal from the wall's centre, the car starts at about -10.4 and the near
    // face lies at -0.5.
    EXPECT_LT(glm::dot(car->transform.Position() - wall.transform.Position(), normal), -0.5f);
}

// Stopped nose to a wall, W and a steer turn the car out of it and drive on.
TEST_F(DrivingTest, AfterAStopAtAWallThrottleAndSteerDriveOn) {
    Object& wall = Make("Wall", {0, 0, 12});
    auto& v = wall.Add<Volume>();
    v.shape = Volume::Shape::Box;
    v.isTrigger = false;
    v.size = {30, 4, 1};
    switches->OnDriveCar();
    engine.input.joystick = {0.0f, 1.0f};
    Seconds(3.0);
    ASSERT_LT(engineOfCar->Speed(), 0.5f) << "stopped by the wall";
    engine.input.joystick = {0.0f, 0.0f};
    // Lets any remaining motion die out, so the distance below comes from the new throttle and
    // steering.
    Seconds(1.0);
    const glm::vec3 stopped = car->transform.Position();
    engine.input.SetHeld("W", true);
    engine.input.SetHeld("D", true);
    Seconds(2.0);
    EXPECT_GT(glm::distance(car->transform.Position(), stopped), 5.0f);
    EXPECT_GT(engineOfCar->Speed(), 5.0f);
    // Still short of the near face at 11.5, so the distance was gained beside the wall and not
    // through it.
    EXPECT_LT(car->transform.Position().z, 12.0f - 0.5f);
}

TEST_F(DrivingTest, TheCarCameraEasesTowardsThePointBehindTheCar) {
    switches->OnDriveCar();
    // With no throttle the goal stands still. Each frame leaves 40 percent of the gap, so after 30
    // frames about 1e-12 of it remains.
    Frame(30);
    glm::vec3 want = car->FindChild("Camera Point")->transform.Position();
    EXPECT_NEAR(glm::distance(camera->transform.Position(), want), 0.0f, 1e-3f);
}

TEST_F(DrivingTest, DrivingIntoAFinishWinsTheLevel) {
    game::MenuHandler::levelIndex = 8;
    Controller();
    Object& won = Panel("Level Won");
    // The finish is 2 deep around z = 30, so the car has to reach roughly z = 29 within the six
    // seconds of throttle.
    auto& finish = Zone<game::Level1Finish>({0, 0, 30}, {8, 4, 2});
    finish.levelWin = &won;
    finish.rescueOnBack = &won;
    Frame();
    switches->OnDriveCar();
    engine.input.joystick = {0.0f, 1.0f};
    Seconds(6.0);
    EXPECT_TRUE(won.ActiveSelf());
    EXPECT_EQ(Scale(), 0.0f);
    // The car and its driver each carry a volume, so more than one may touch the finish; the exact
    // sum would expose a reward paid twice.
    EXPECT_EQ(Cash(), 800);
}

}  // namespace
}  // namespace zone_test
