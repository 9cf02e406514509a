#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Volume.hpp"

using platform::Engine;
using platform::Object;
using platform::PhysicsWorld;
using platform::RigidBody;
using platform::Volume;

namespace {

TEST(RigidBodies, FallUnderGravityForOneSecond) {
    struct Case {
        const char* name;
        bool kinematic;
        bool solidSphere;  // radius 0.5, so it rests with its centre at 0.5
        float startY;
        float expectedY;
        float expectedVy;
    };
    const float g = PhysicsWorld::kGravity;
    const Case cases[] = {
        {"free fall", false, false, 100.0f, 100.0f + 0.5f * g, g},
        {"kinematic stays put", true, false, 100.0f, 100.0f, 0.0f},
        {"solid lands on the ground", false, true, 2.0f, 0.5f, 0.0f},
        {"trigger-less body falls through y = 0", false, false, 2.0f, 2.0f + 0.5f * g, g},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Object& o = engine.scenes.Current().CreateObject("Crate");
        o.transform.SetPosition({3.0f, c.startY, -1.0f});
        if (c.solidSphere) o.Add<Volume>().isTrigger = false;
        auto& body = o.Add<RigidBody>();
        body.isKinematic = c.kinematic;
        for (int i = 0; i < 100; ++i) engine.Frame(0.01f);
        ASSERT_NEAR(engine.clock.FixedTime(), 1.0, 1e-6);
        EXPECT_NEAR(o.transform.Position().y, c.expectedY, 1e-3f);
        EXPECT_NEAR(body.velocity.y, c.expectedVy, 1e-3f);
        EXPECT_FLOAT_EQ(o.transform.Position().x, 3.0f);
    }
}

TEST(RigidBodies, DragSlowsHorizontalMotion) {
    Engine engine;
    Object& o = engine.scenes.Current().CreateObject("Puck");
    auto& body = o.Add<RigidBody>();
    body.useGravity = false;
    body.drag = 1.0f;
    body.velocity = {10.0f, 0, 0};
    for (int i = 0; i < 100; ++i) engine.Frame(0.01f);
    // (1 - 0.01)^100 of the speed is left after a second.
    EXPECT_NEAR(body.velocity.x, 10.0f * std::pow(0.99f, 100.0f), 1e-3f);
    EXPECT_GT(o.transform.Position().x, 6.0f);
    EXPECT_LT(o.transform.Position().x, 10.0f);
}

// A hero capsule (radius 0.5, height 2) against a wall box, a low floor box, a sphere, and a trigger that
// must not block.
TEST(ResolveCapsule, PushesOutOfSolidsAndGrounds) {
    Engine engine;
    auto box = [&](const char* name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        Object& o = engine.scenes.Current().CreateObject(name);
        o.transform.SetPosition(pos);
        auto& v = o.Add<Volume>();
        v.shape = Volume::Shape::Box;
        v.size = size;
        v.isTrigger = trigger;
        return &v;
    };
    box("Wall", {2.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 10.0f});           // faces x = 1.5
    box("Step", {-10.0f, 0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});          // top at y = 1
    box("Gate", {0.0f, 1.0f, 10.0f}, {4.0f, 2.0f, 4.0f}, true);     // a trigger: walk through
    Object& hero = engine.scenes.Current().CreateObject("Hero");
    hero.transform.SetPosition({-20.0f, 0, 0});
    Volume* own = &hero.Add<Volume>();
    own->isTrigger = false;
    own->shape = Volume::Shape::Capsule;
    own->center = {0, 1, 0};
    Object& ball = engine.scenes.Current().CreateObject("Ball");
    ball.transform.SetPosition({10.0f, 0.0f, 0.0f});
    ball.Add<Volume>().isTrigger = false;  // radius 0.5, centre on the ground

    struct Case {
        const char* name;
        glm::vec3 foot;
        glm::vec3 expected;
        bool grounded;
    };
    const Case cases[] = {
        {"into the wall", {1.3f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true},
        {"into the wall mid-air", {1.3f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, false},
        {"sunk into the step", {-10.0f, 0.9f, 0.0f}, {-10.0f, 1.0f, 0.0f}, true},
        {"resting on the step", {-10.0f, 1.0f, 0.0f}, {-10.0f, 1.0f, 0.0f}, true},
        {"above the step", {-10.0f, 1.5f, 0.0f}, {-10.0f, 1.5f, 0.0f}, false},
        {"below the ground", {0.0f, -0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},
        {"inside a trigger", {0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, false},
        {"own volume ignored", {-20.0f, 0.5f, 0.0f}, {-20.0f, 0.5f, 0.0f}, false},
        // Its centre is on the ground, so the capsule core (from y = 0.5) clears it at z = sqrt(1 - 0.25).
        {"against the ball", {10.0f, 0.0f, 0.8f}, {10.0f, 0.0f, 0.8660254f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool grounded = !c.grounded;
        glm::vec3 out = engine.physics->ResolveCapsule(c.foot, 0.5f, 2.0f, grounded, own);
        EXPECT_NEAR(out.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-3f);
        EXPECT_EQ(grounded, c.grounded);
    }

    EXPECT_FLOAT_EQ(engine.physics->GroundHeight({-10.0f, 5.0f, 1.0f}), 1.0f);
    EXPECT_FLOAT_EQ(engine.physics->GroundHeight({-10.0f, 0.5f, 1.0f}), 0.0f);  // under the step's top
    EXPECT_NEAR(engine.physics->GroundHeight({10.0f, 3.0f, 0.0f}), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(engine.physics->GroundHeight({30.0f, 3.0f, 0.0f}), 0.0f);
}

}  // namespace

// Character bodies do not overlap: a crowd dropped onto one spot spreads until no two bodies overlap, while
// capsules that are not characters' (a post, a trigger) and bodies at other heights are left where they are.
TEST(CharacterBodies, ACrowdOnOneSpotPartsAndOthersStayPut) {
    Engine engine;
    auto capsule = [&](const char* name, glm::vec3 at, bool character, bool trigger = false) {
        Object& o = engine.scenes.Current().CreateObject(name);
        o.transform.SetPosition(at);
        auto& v = o.Add<Volume>();
        v.shape = Volume::Shape::Capsule;
        v.radius = 0.4f;
        v.height = 1.8f;
        v.center = {0, 0.9f, 0};
        v.isTrigger = trigger;
        v.character = character;
        return &o;
    };
    std::vector<Object*> crowd;
    for (int i = 0; i < 12; ++i) crowd.push_back(capsule("Enemy", {0.01f * (i % 3), 0, 0.01f * (i / 3)}, true));
    crowd.push_back(capsule("Stacked", {0, 0, 0}, true));  // exactly on another's spot
    Object* post = capsule("Post", {0.3f, 0, 0}, false);
    Object* ghost = capsule("Ghost", {-0.3f, 0, 0}, true, true);
    Object* flier = capsule("Flier", {20.0f, 3.0f, 0}, true);
    Object* walker = capsule("Walker", {20.3f, 0, 0}, true);

    for (int i = 0; i < 100; ++i) engine.Frame(0.01f);

    for (size_t i = 0; i < crowd.size(); ++i)
        for (size_t j = i + 1; j < crowd.size(); ++j) {
            glm::vec3 d = crowd[i]->transform.Position() - crowd[j]->transform.Position();
            EXPECT_GE(glm::length(glm::vec2(d.x, d.z)), 0.8f - 0.02f) << i << " and " << j;
            EXPECT_FLOAT_EQ(d.y, 0.0f);
        }
    EXPECT_EQ(post->transform.Position(), glm::vec3(0.3f, 0, 0));
    EXPECT_EQ(ghost->transform.Position(), glm::vec3(-0.3f, 0, 0));
    EXPECT_EQ(flier->transform.Position(), glm::vec3(20.0f, 3.0f, 0));  // above the walker's head
    EXPECT_EQ(walker->transform.Position(), glm::vec3(20.3f, 0, 0));
}

// The same crowd parts the same way to the last bit whether its cells are filed as one small rectangle or,
// with a body far off, in hash buckets.
TEST(CharacterBodies, ACrowdPartsTheSameWayWhereverItsCellsAreFiled) {
    auto run = [](bool farBody) {
        Engine engine;
        std::vector<Object*> crowd;
        auto body = [&](glm::vec3 at) {
            Object& o = engine.scenes.Current().CreateObject("Enemy");
            o.transform.SetPosition(at);
            auto& v = o.Add<Volume>();
            v.shape = Volume::Shape::Capsule;
            v.radius = 0.4f;
            v.height = 1.8f;
            v.center = {0, 0.9f, 0};
            v.isTrigger = false;
            v.character = true;
            return &o;
        };
        // A block of 5 by 6 bodies closer than they may stand, across several cells each way.
        for (int i = 0; i < 30; ++i) crowd.push_back(body({0.61f * (i % 5) + 0.013f * i, 0, 0.57f * (i / 5)}));
        if (farBody) body({5000.0f, 0, 0});
        std::vector<glm::vec3> at;
        for (int i = 0; i < 10; ++i) engine.Frame(0.01f);
        for (Object* o : crowd) at.push_back(o->transform.Position());
        return at;
    };
    const std::vector<glm::vec3> packed = run(false), spread = run(true);
    ASSERT_EQ(packed.size(), spread.size());
    for (size_t i = 0; i < packed.size(); ++i) EXPECT_EQ(packed[i], spread[i]) << i;
    EXPECT_NE(packed[0], glm::vec3(0.0f));  // it did part
}

// A sight sphere carried by a body (on the body's own object or on a child of it) meets what the push-apart
// brought it to in the same step.
TEST(CharacterBodies, WhatABodyCarriesIsPlacedWhereThePushLeftIt) {
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "on a child" : "on the body's object");
        Engine engine;
        auto body = [&](const char* name, float x) {
            Object& o = engine.scenes.Current().CreateObject(name);
            o.transform.SetPosition({x, 0, 0});
            auto& v = o.Add<Volume>();
            v.shape = Volume::Shape::Capsule;
            v.radius = 0.4f;
            v.height = 1.8f;
            v.center = {0, 0.9f, 0};
            v.isTrigger = false;
            v.character = true;
            return &o;
        };
        Object* a = body("A", 0.0f);
        body("B", 0.4f);  // overlaps A by 0.4: each moves 0.2
        Object* carrier = a;
        if (onChild) {
            carrier = &engine.scenes.Current().CreateObject("Sight");
            carrier->SetParent(a, false);
        }
        // Layers are read when a volume joins, so these join once they are set.
        carrier->SetActive(false);
        auto& sight = carrier->Add<Volume>();
        sight.radius = 0.5f;
        sight.center = {0, 0.9f, 0};
        sight.contactsWith = {"Target"};
        carrier->SetActive(true);
        Object& target = engine.scenes.Current().CreateObject("Target");
        target.SetActive(false);
        target.transform.SetPosition({-0.75f, 0.9f, 0});  // 0.75 from A's sight: out of reach until A moves
        auto& t = target.Add<Volume>();
        t.radius = 0.1f;
        t.isTrigger = false;
        t.layer = "Target";
        target.SetActive(true);
        for (int i = 0; i < 5 && a->transform.Position().x == 0.0f; ++i) {
            EXPECT_EQ(engine.physics->ContactCount(), 0u);
            engine.Frame(0.01f);
        }
        ASSERT_NEAR(a->transform.Position().x, -0.2f, 1e-5f);
        EXPECT_EQ(engine.physics->ContactCount(), 1u);
    }
}
