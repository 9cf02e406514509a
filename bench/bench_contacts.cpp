// One fixed step of contact tracking with N moving volumes spread over a city-sized area, beside the floor of
// streaming the bytes it has to touch: a memcpy of each volume's component, its object and the world shape
// the step makes of it, timed in the same loop so that load falls on both. Also a series at constant
// density (the area grows with the count), so that the cost per volume is not mixed with the rise of
// contacts in a fixed area.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/physics/WorldShape.hpp"

namespace {

constexpr float kCity = 500.0f;  // metres on a side

struct Mover {
    platform::Object* object;
    glm::vec3 velocity;
};

// A quarter of the volumes are triggers (pickups, zones, enemy sight), the rest solids (cars, crates,
// walls); shapes and sizes are mixed, everything drifts at walking to driving speeds.
std::vector<Mover> Populate(platform::Engine& engine, int n, float city = kCity) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> place(0.0f, city), speed(-8.0f, 8.0f), size(0.5f, 3.0f),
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

void Move(std::vector<Mover>& movers, float dt, float city = kCity) {
    for (Mover& m : movers) {
        glm::vec3 p = m.object->transform.localPosition + m.velocity * dt;
        for (int axis : {0, 2})
            if (p[axis] < 0.0f || p[axis] > city) m.velocity[axis] = -m.velocity[axis];
        m.object->transform.localPosition = p;
    }
}

// The bytes a step has to touch for each volume: the component, its object, the shape it makes of them.
constexpr size_t kBytesPerVolume = sizeof(platform::Volume) + sizeof(platform::Object) + sizeof(platform::WorldShape);

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Steps of `n` volumes over a square of `city` metres, each followed by the floor's memcpy of the same
// volumes' bytes. Reported beside the step's time: the floor per volume and the step's ratio to it, the
// median of each tenth of the run and their spread.
void RunSteps(benchmark::State& state, int n, float city) {
    platform::Engine engine;
    auto movers = Populate(engine, n, city);
    std::vector<char> from(size_t(n) * kBytesPerVolume, 1), to(from.size());
    std::vector<double> step, floor;
    for (auto _ : state) {
        state.PauseTiming();
        Move(movers, 0.01f, city);
        auto t0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        engine.physics->Step(0.01f);
        state.PauseTiming();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        step.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        floor.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        state.ResumeTiming();
    }
    std::vector<double> ratios;
    const size_t block = std::max<size_t>(1, step.size() / 10);
    for (size_t b = 0; b + block <= step.size(); b += block) {
        std::vector<double> s(step.begin() + long(b), step.begin() + long(b + block)), f(floor.begin() + long(b), floor.begin() + long(b + block));
        ratios.push_back(Median(s) / std::max(1.0, Median(f)));
    }
    std::sort(ratios.begin(), ratios.end());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["contacts"] = static_cast<double>(engine.physics->ContactCount());
    state.counters["ns_per_volume"] = Median(step) / n;
    state.counters["floor_ns_per_volume"] = Median(floor) / n;
    state.counters["floor_bytes_per_volume"] = double(kBytesPerVolume);
    if (!ratios.empty()) {
        state.counters["x_floor_min"] = ratios.front();
        state.counters["x_floor_med"] = Median(ratios);
        state.counters["x_floor_max"] = ratios.back();
    }
    ExpectVolumes(state, engine);
}

void BM_ContactsStep(benchmark::State& state) { RunSteps(state, static_cast<int>(state.range(0)), kCity); }
BENCHMARK(BM_ContactsStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same density as 5,000 volumes on the 500 m square (one volume to 50 m2), whatever the count.
void BM_ContactsStepSameDensity(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunSteps(state, n, kCity * std::sqrt(float(n) / 5000.0f));
}
BENCHMARK(BM_ContactsStepSameDensity)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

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

namespace {

// N enemies' bodies (character capsules) chasing one point from all round a 100 m square, as a crowd
// closing on the hero does: one fixed step, the push-apart of the bodies included.
void BM_CrowdStep(benchmark::State& state) {
    platform::Engine engine;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    std::vector<platform::Object*> crowd;
    for (int i = 0; i < state.range(0); ++i) {
        platform::Object& o = engine.scenes.Current().CreateObject("E" + std::to_string(i));
        o.transform.SetPosition({place(rng), 0.0f, place(rng)});
        auto& v = o.Add<platform::Volume>();
        v.isTrigger = false;
        v.shape = platform::Volume::Shape::Capsule;
        v.radius = 0.35f;
        v.height = 1.8f;
        v.center = {0, 0.9f, 0};
        v.character = true;
        crowd.push_back(&o);
    }
    engine.Frame(0.0f);
    for (int s = 0; s < 300; ++s) {  // let the crowd close in first: the step is timed with it packed
        for (platform::Object* o : crowd) {
            glm::vec3 p = o->transform.localPosition;
            if (glm::length(p) > 0.1f) o->transform.localPosition = p - glm::normalize(p) * 0.054f;
        }
        engine.physics->Step(0.01f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (platform::Object* o : crowd) {
            glm::vec3 p = o->transform.localPosition;
            if (glm::length(p) > 0.1f) o->transform.localPosition = p - glm::normalize(p) * 0.054f;
        }
        state.ResumeTiming();
        engine.physics->Step(0.01f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CrowdStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
