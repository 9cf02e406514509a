// The sparks, dust and confetti, simulated without a GL context.
#ifdef STREAK_HAS_DESKTOP
#include "frontend/gl/ParticleSystem.hpp"

#include <gtest/gtest.h>

namespace {

using frontend::ParticleSystem;

TEST(Particles, EveryBurstIsBornAtItsPlaceAndIsGoneWithinItsLife) {
    struct Case {
        ParticleSystem::Burst kind;
        float lifeAtMost;
    };
    for (Case c : {Case{ParticleSystem::Burst::Hit, 0.5f}, Case{ParticleSystem::Burst::HeavyHit, 0.5f},
                   Case{ParticleSystem::Burst::Down, 1.1f}, Case{ParticleSystem::Burst::Win, 13.1f}}) {
        ParticleSystem ps;
        const glm::vec3 at{3, 1.2f, -4};
        ps.Spawn(c.kind, at, {0, 0, -1});
        ASSERT_GT(ps.Live().size(), 10u);
        for (auto& p : ps.Live()) EXPECT_LT(glm::distance(p.position, at), 2.6f);
        for (int i = 0; i < 200; ++i) ps.Update(c.lifeAtMost / 200.0f, c.lifeAtMost / 200.0f);
        EXPECT_TRUE(ps.Live().empty()) << int(c.kind);
    }
}

TEST(Particles, AHeavyBlowThrowsMoreSparksThanAPunch) {
    ParticleSystem light, heavy;
    light.Spawn(ParticleSystem::Burst::Hit, {0, 1, 0});
    heavy.Spawn(ParticleSystem::Burst::HeavyHit, {0, 1, 0});
    EXPECT_GT(heavy.Live().size(), light.Live().size());
}

TEST(Particles, ConfettiFallsOnRealTimeWhileTheGameClockStands) {
    ParticleSystem ps;
    ps.Spawn(ParticleSystem::Burst::Win, {0, 0, 0});
    ps.Spawn(ParticleSystem::Burst::Hit, {0, 1, 0});
    std::vector<ParticleSystem::Particle> before = ps.Live();
    ps.Update(0.0f, 0.1f);  // a won level: game time held at 0
    ASSERT_GE(ps.Live().size(), before.size());  // nothing has died yet; the rain adds more
    for (size_t i = 0; i < before.size(); ++i) {
        bool moved = glm::distance(before[i].position, ps.Live()[i].position) > 1e-4f;
        EXPECT_EQ(moved, before[i].realTime) << i;
    }
}

TEST(Particles, AFastTrailHasNoGapsAlongTheWayTravelled) {
    ParticleSystem ps;
    // A fireball at 25 m/s, seen at 60 frames a second: 0.42 m a frame.
    const float dt = 1.0f / 60.0f;
    glm::vec3 at{0, 1, 0};
    for (int f = 0; f < 30; ++f) {
        ps.Stream("fireball", 7, at, glm::vec3(0.9f), {1, 0.8f, 0.2f, 0.6f}, dt);
        ps.Update(dt, dt);
        at.z += 25.0f * dt;
    }
    // Bucket the trail's specks by half a metre along the flight over the last 4 m: every bucket has some.
    int buckets[8] = {};
    for (auto& p : ps.Live()) {
        float back = at.z - 25.0f * dt - p.position.z;
        if (back >= 0.0f && back < 4.0f) ++buckets[int(back / 0.5f)];
    }
    for (int b = 0; b < 8; ++b) EXPECT_GT(buckets[b], 1) << "gap " << b * 0.5f << " m behind the fireball";
}

TEST(Particles, ARunnersDustComesOnlyWhileItMoves) {
    ParticleSystem ps;
    const float dt = 1.0f / 60.0f;
    for (int f = 0; f < 30; ++f) {
        ps.Stream("speed", 1, {0, 0.9f, 0}, {0.8f, 1.6f, 1.6f}, {1, 1, 1, 1}, dt);
        ps.Update(dt, dt);
    }
    EXPECT_TRUE(ps.Live().empty());
    for (int f = 0; f < 30; ++f) {
        ps.Stream("speed", 1, {0, 0.9f, f * 0.3f}, {0.8f, 1.6f, 1.6f}, {1, 1, 1, 1}, dt);
        ps.Update(dt, dt);
    }
    EXPECT_GT(ps.Live().size(), 20u);
    for (auto& p : ps.Live()) EXPECT_LT(p.position.y, 1.0f);  // at the feet, not round the body
}

TEST(Particles, TheSystemNeverHoldsMoreThanItsCapacity) {
    ParticleSystem ps;
    for (int i = 0; i < 400; ++i) ps.Spawn(ParticleSystem::Burst::Win, {0, 0, 0});
    EXPECT_EQ(ps.Live().size(), ParticleSystem::kCapacity);
}

}  // namespace
#endif
