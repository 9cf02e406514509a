/*
 * Drives a character controller through whole engine frames of 1/60 s and checks where the hero
 * ends up, which way it faces, and what it reports. The fixture puts a camera tagged MainCamera
 * and a hero with a body, an Animator and the controller into the current scene, then runs one
 * frame before the test body starts. Each test sets engine.input or moves a transform, lets time
 * pass, and reads the results back from the hero's transform, the animator's "Speed" and the
 * shared jumpFlag.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/packages/CharacterController.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"
#include "support/HeroBody.hpp"

namespace {

using platform::CharacterController;
using platform::Object;
using platform::Volume;

// The pointers refer to objects and components living in the engine's current scene, so they are
// good only while the engine and those objects exist.
class CharacterControllerTest : public ::testing::Test {
protected:
    platform::Engine engine;
    Object* camera = nullptr;
    Object* hero = nullptr;
    CharacterController* cc = nullptr;
    platform::Animator* anim = nullptr;
    bool jumpFlag = false;

    void SetUp() override {
        camera = &engine.scenes.Current().CreateObject("Camera");
        camera->tag = "MainCamera";
        hero = &engine.scenes.Current().CreateObject("Hero");
        testing_support::AddHeroBody(*hero);
        anim = &hero->Add<platform::Animator>();
        cc = &hero->Add<CharacterController>();
        cc->jumpFlagTarget = &jumpFlag;
        Frame();
    }
    void Frame() { engine.Frame(1.0f / 60); }
    void Seconds(double s) {
        // The slack absorbs rounding in the summed frame times: a clock that stands a hair below
        // the target after 60 frames would otherwise run a 61st. The loop ends only because Time()
        // advances.
        double end = engine.clock.Time() + s - 1e-6;
        while (engine.clock.Time() < end) Frame();
    }
    glm::vec3 Pos() const { return hero->transform.Position(); }
};

TEST_F(CharacterControllerTest, MovesRelativeToTheCameraAndFacesWhereItGoes) {
    // Yaw 0 looks along +Z and yaw 90 along +X. With the camera at yaw 90, stick up therefore
    // means +X, and stick right means the camera's right, -Z, which is a hero yaw of 180.
    struct Case {
        float cameraYaw;
        glm::vec2 stick;
        glm::vec3 way;  // unit direction expected on the ground
        float facing;   // expected yaw of the hero
    } cases[] = {
        {0, {0, 1}, {0, 0, 1}, 0},     {0, {1, 0}, {1, 0, 0}, 90},    {90, {0, 1}, {1, 0, 0}, 90},
        {90, {1, 0}, {0, 0, -1}, 180}, {180, {0, -1}, {0, 0, 1}, 0}, {270, {-1, 0}, {0, 0, -1}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera yaw " << c.cameraYaw << ", stick " << c.stick.x << ", "
                                        << c.stick.y);
        camera->transform.SetEulerAngles({20, c.cameraYaw, 0});  // tilted down: only its heading counts
        // Starting each case from the origin lets Pos() stand for the distance covered. The yaw
        // left by the previous case is kept, so the hero also has to turn.
        hero->transform.SetPosition({0, 0, 0});
        engine.input.joystick = c.stick;
        Seconds(1.0);
        glm::vec3 moved = Pos();
        EXPECT_NEAR(glm::length(moved), 6.0f, 0.1f);  // walk 4 + extra 2 metres per second
        EXPECT_NEAR(glm::dot(glm::normalize(moved), c.way), 1.0f, 1e-3f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
        float yaw = hero->transform.EulerAngles().y;
        // Takes the shorter way round the circle: a yaw of 359.95 against an expected 0 counts as
        // 0.05 degrees off, not 359.95.
        EXPECT_NEAR(std::min(std::abs(yaw - c.facing), 360 - std::abs(yaw - c.facing)), 0.0f, 0.1f);
    }
}

TEST_F(CharacterControllerTest, KeysMoveWhenTheStickIsIdleAndTheExtraSpeedAdds) {
    engine.input.SetHeld("W", true);
    Seconds(1.0);
    EXPECT_NEAR(Pos().z, 6.0f, 0.1f);
    EXPECT_NEAR(anim->GetFloat("Speed"), 1.0f, 0.01f);  // running
    // The new value replaces the default extra of 2 instead of adding to it, so the next second
    // covers 4 + 15 = 19 metres on top of the first 6.
    cc->SetExtraSpeed(15.0f);
    Seconds(1.0);
    EXPECT_NEAR(Pos().z, 6.0f + 19.0f, 0.2f);
    engine.input.SetHeld("W", false);
    Frame();
    Frame();
    // Speed has to be exactly zero two frames after the key is released; a value that fades out
    // slowly would fail here.
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.0f);
}

TEST_F(CharacterControllerTest, JumpsOnSpacePublishingItsFlagUntilItLands) {
    engine.input.Press("Space");
    Frame();
    EXPECT_TRUE(cc->Jumping());
    EXPECT_TRUE(jumpFlag);
    double peak = 0;
    int frames = 0;
    // The limit of 600 frames, ten seconds, keeps a hero that never lands from hanging the test;
    // the checks below then fail instead.
    while (cc->Jumping() && frames < 600) {
        Frame();
        peak = std::max<double>(peak, Pos().y);
        ++frames;
    }
    EXPECT_FALSE(jumpFlag);
    // Take-off at 7 m/s against a gravity of 20 gives 49 / 40 = 1.225 m.
    EXPECT_NEAR(peak, 7.0 * 7.0 / (2 * 20.0), 0.1);  // v^2 / 2g
    EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
    // Up and down again takes 14 / 20 = 0.7 s, about 42 frames; the tolerance is three frames.
    EXPECT_NEAR(frames / 60.0, 2 * 7.0 / 20.0, 0.05);

    jumpFlag = true;  // someone else cleared or set it: the next fixed step publishes the truth again
    Frame();
    EXPECT_FALSE(jumpFlag);
}

TEST_F(CharacterControllerTest, NoJumpInTheAirAndGravityBringsItDownOntoSolids) {
    Object& crate = engine.scenes.Current().CreateObject("Crate");
    crate.transform.SetPosition({0, 0.5f, 5});
    auto& box = crate.Add<Volume>();
    box.shape = Volume::Shape::Box;
    box.isTrigger = false;
    Frame();
    hero->transform.SetPosition({0, 4, 5});  // above the crate
    // Falling the 3 m to the crate's top at 20 m/s² takes about 0.55 s, so the hero has long
    // settled when it is checked.
    Seconds(1.5);
    EXPECT_NEAR(Pos().y, 1.0f, 0.02f);  // standing on its top
    EXPECT_TRUE(cc->Grounded());

    hero->transform.SetPosition({0, 30, 0});
    // One frame runs between the move and the key press, so the press meets a hero already falling
    // and not one last stepped while standing on the crate.
    Frame();
    engine.input.Press("Space");  // falling: no jump
    Frame();
    EXPECT_FALSE(cc->Jumping());
}

TEST_F(CharacterControllerTest, ASolidBoxBlocksTheWay) {
    Object& wall = engine.scenes.Current().CreateObject("Wall");
    wall.transform.SetPosition({0, 1, 5});
    auto& box = wall.Add<Volume>();
    box.shape = Volume::Shape::Box;
    box.isTrigger = false;
    box.size = {4, 2, 1};
    Object& zone = engine.scenes.Current().CreateObject("Zone");  // triggers never block
    zone.transform.SetPosition({0, 1, 2});
    // Keeps the default isTrigger. The sphere spans z = 1 to 3, right across the hero's way to the
    // wall.
    zone.Add<Volume>().radius = 1.0f;
    engine.input.joystick = {0, 1};
    // Unhindered, the hero would cover 12 m in this time; it reaches the wall after about 0.7 s
    // and spends the rest pushing against it.
    Seconds(2.0);
    EXPECT_NEAR(Pos().z, 5.0f - 0.5f - 0.4f, 0.02f);  // against the wall's face
    EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
    EXPECT_LT(anim->GetFloat("Speed"), 0.05f);  // pushing without moving is standing
}

}  // namespace
