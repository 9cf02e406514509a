// One fixed step of contact tracking with N moving volumes spread over a city-sized area.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#include <random>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"

namespace {

constexpr float kCity = 500.0f;  // metres on a side

struct Mover {
    platform::Object* object;
    glm::vec3 velocity;
};

// A quarter of the volumes are triggers (pickups, zones, enemy sight), the rest solids (cars, crates,
// walls); shapes and sizes are mixed, everything drifts at walking to driving speeds.
std::vector<Mover> Populate(platform::Engine& engine, int n) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> place(0.0f, kCity), speed(-8.0f, 8.0f), size(0.5f, 3.0f),
        turn(0.0f, 360.0f);
    std::vector<Mover> movers;
    for (int i = 0; i < n; ++i) {
        platform::Object& o = engine.scenes.Current().CreateObject("V" + std::to_string(i));
        o.transform.SetPosition({place(rng), size(rng), place(rng)});
        o.transform.SetEulerAngles({0.0f, turn(rng), 0.0f});
        auto& v = o.Add<platform::Volume>();
        v.isTrigger = i % 4 == 0;
        v.shape = static_cast<platform::Volume::Shape>(i % 3);
        v.radius = 0.5f * size(rng);
        v.height = 2.0f * v.radius + size(rng);
        v.size = {size(rng), size(rng), size(rng)};
        movers.push_back({&o, {speed(rng), 0.0f, speed(rng)}});
    }
    engine.Frame(0.0f);  // starts the volumes' components, so they take part in contacts
    return movers;
}

// Every volume made takes part in the physics world's steps and queries.
void ExpectVolumes(benchmark::State& state, platform::Engine& engine) {
    BenchCheck::Expect(state, engine.physics->VolumeCount() >= size_t(state.range(0)),
                       std::to_string(state.range(0)) + " volumes in the world");
}

void Move(std::vector<Mover>& movers, float dt) {
    for (Mover& m : movers) {
        glm::vec3 p = m.object->transform.localPosition + m.velocity * dt;
        for (int axis : {0, 2})
            if (p[axis] < 0.0f || p[axis] > kCity) m.velocity[axis] = -m.velocity[axis];
        m.object->transform.localPosition = p;
    }
}

void BM_ContactsStep(benchmark::State& state) {
    platform::Engine engine;
    auto movers = Populate(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Move(movers, 0.01f);
        state.ResumeTiming();
        engine.physics->Step(0.01f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["contacts"] = static_cast<double>(engine.physics->ContactCount());
    ExpectVolumes(state, engine);
}
BENCHMARK(BM_ContactsStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same, moving included, as a fixed step of the game would see it.
void BM_MoveAndStep(benchmark::State& state) {
    platform::Engine engine;
    auto movers = Populate(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Move(movers, 0.01f);
        engine.physics->Step(0.01f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ExpectVolumes(state, engine);
}
BENCHMARK(BM_MoveAndStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A character controller's query against a city of 1,000 or 5,000 volumes, between steps.
void BM_ResolveCapsule(benchmark::State& state) {
    platform::Engine engine;
    auto movers = Populate(engine, static_cast<int>(state.range(0)));
    engine.physics->Step(0.01f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(0.0f, kCity);
    bool grounded = false;
    for (auto _ : state) {
        glm::vec3 foot{place(rng), 0.0f, place(rng)};
        benchmark::DoNotOptimize(engine.physics->ResolveCapsule(foot, 0.4f, 1.8f, grounded));
    }
    ExpectVolumes(state, engine);
}
BENCHMARK(BM_ResolveCapsule)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The first query after a step, which files the moved volumes by ground cell again before it looks.
void BM_FirstResolveAfterAStep(benchmark::State& state) {
    platform::Engine engine;
    auto movers = Populate(engine, static_cast<int>(state.range(0)));
    bool grounded = false;
    for (auto _ : state) {
        state.PauseTiming();
        Move(movers, 0.01f);
        engine.physics->Step(0.01f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine.physics->ResolveCapsule({kCity / 2, 0.0f, kCity / 2}, 0.4f, 1.8f, grounded));
    }
    ExpectVolumes(state, engine);
}
BENCHMARK(BM_FirstResolveAfterAStep)->Arg(1000)->Arg(5000)->Iterations(BenchCheck::Iterations(2000))->Unit(benchmark::kMicrosecond);

}  // namespace
