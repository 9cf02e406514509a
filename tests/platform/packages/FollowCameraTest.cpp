/*
 * Checks where a follow camera places itself around a target: 6 m behind, 2.5 m up, looking at a
 * point 1.5 m above the target's position. Each test hands over the target with SetTarget and runs
 * a frame to settle the camera, then moves the target, drags the pointer or switches the component
 * off and reads the camera's transform after more frames.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/packages/FollowCamera.hpp"

namespace {

using platform::FollowCamera;
using platform::Object;

class FollowCameraTest : public ::testing::Test {
protected:
    platform::Engine engine;
    Object* target = nullptr;
    Object* camera = nullptr;
    FollowCamera* follow = nullptr;

    void SetUp() override {
        target = &engine.scenes.Current().CreateObject("Hero");
        camera = &engine.scenes.Current().CreateObject("Camera");
        follow = &camera->Add<FollowCamera>();
    }
    void Frame() { engine.Frame(1.0f / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    glm::vec3 Cam() const { return camera->transform.Position(); }
};

TEST_F(FollowCameraTest, SitsBehindAndAboveTheTargetLookingAtIt) {
    // A hero at yaw 90 looks along +X, so 6 m behind it is x = -6.
    struct Case {
        float heroYaw;
        glm::vec3 behind;  // expected camera position for a hero at the origin
    } cases[] = {{0, {0, 2.5f, -6}}, {90, {-6, 2.5f, 0}}, {180, {0, 2.5f, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroYaw);
        target->transform.SetEulerAngles({0, c.heroYaw, 0});
        // Setting the target again after the turn brings the camera behind the new heading at
        // once: the position is exact after a single frame, with no trailing.
        follow->SetTarget(target);
        Frame();
        EXPECT_NEAR(glm::length(Cam() - c.behind), 0.0f, 1e-3f);
        glm::vec3 toLook = glm::normalize(glm::vec3(0, 1.5f, 0) - Cam());
        EXPECT_NEAR(glm::dot(camera->transform.Forward(), toLook), 1.0f, 1e-4f);
    }
}

TEST_F(FollowCameraTest, TrailsAMovingTargetAndCatchesUp) {
    follow->SetTarget(target);
    Frame();
    // The place to reach is now z = 10 - 6 = 4, while the camera still stands at -6.
    target->transform.SetPosition({0, 0, 10});
    Frame();
    float z = Cam().z;
    EXPECT_GT(z, -6.0f);  // on its way...
    EXPECT_LT(z, 4.0f);   // ...but behind where it wants to be
    Frames(120);
    EXPECT_NEAR(Cam().z, 4.0f, 0.01f);
    EXPECT_NEAR(Cam().y, 2.5f, 0.01f);
}

TEST_F(FollowCameraTest, PointerDragTurnsItAroundTheTarget) {
    follow->SetTarget(target);
    Frame();
    // The drag must be spent only once: if it were applied again in each of the 200 frames, the
    // yaw would run on past 90.
    engine.input.lookDelta = {360.0f, 0.0f};  // 90 degrees at a quarter degree per pixel
    Frames(200);
    EXPECT_NEAR(follow->yaw, 90.0f, 1e-3f);
    EXPECT_NEAR(glm::length(Cam() - glm::vec3(-6, 2.5f, 0)), 0.0f, 0.01f);
}

TEST_F(FollowCameraTest, SwitchedOffItStaysWhereItIs) {
    follow->SetTarget(target);
    Frame();
    follow->SetEnabled(false);
    target->transform.SetPosition({30, 0, 0});
    Frames(30);
    EXPECT_NEAR(glm::length(Cam() - glm::vec3(0, 2.5f, -6)), 0.0f, 1e-3f);
    // The target survives the pause, so no new SetTarget is needed to close the 30 m gap.
    follow->SetEnabled(true);
    Frames(120);
    EXPECT_NEAR(Cam().x, 30.0f, 0.01f);
}

}  // namespace
