// Engine costs: one frame with N per-frame components, and the timed-call queue.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

#include <cmath>
#include <vector>

namespace {

struct Spinner : platform::Component {
    float angle = 0;
    void OnFrame() override { angle += 1.0f; }
};

// Work in every phase of a frame: its fixed steps, the frame and the late step.
struct Stepper : platform::Component {
    long long fixed = 0, frames = 0, late = 0;
    void OnFixedStep() override { ++fixed; }
    void OnFrame() override { ++frames; }
    void OnLateFrame() override { ++late; }
};

struct Caller : platform::Component {
    int fired = 0;
    void Ring() { ++fired; }
};

// Only the per-frame hook dispatch: N components that do a trivial amount of work each.
void BM_FrameHooks(benchmark::State& state) {
    platform::Engine e;
    e.SetTimeScale(0);  // no fixed steps: measure the frame hooks alone
    for (int i = 0; i < state.range(0); ++i) e.scenes.Current().CreateObject("O").Add<Spinner>();
    e.Frame(1.0f / 60);
    const double fixedBefore = e.clock.FixedTime();
    for (auto _ : state) e.Frame(1.0f / 60);
    BenchCheck::Expect(state, e.clock.FixedTime() == fixedBefore, "no fixed steps run");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameHooks)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame at scale 1 with N components that each work in the fixed steps, the frame and the late
// step. A 60th of a second holds one or two fixed steps of 0.01 s: 1.67 on average.
void BM_FullFrame(benchmark::State& state) {
    platform::Engine e;
    std::vector<Stepper*> steppers;
    for (int i = 0; i < state.range(0); ++i) steppers.push_back(&e.scenes.Current().CreateObject("O").Add<Stepper>());
    e.Frame(1.0f / 60);
    const long long fixedBefore = steppers[0]->fixed, framesBefore = steppers[0]->frames;
    for (auto _ : state) e.Frame(1.0f / 60);
    const double frames = double(steppers[0]->frames - framesBefore);
    const double steps = double(steppers[0]->fixed - fixedBefore) / std::max(1.0, frames);
    state.counters["fixed_steps_per_frame"] = steps;
    BenchCheck::Expect(state, frames == double(state.iterations()), "every component's frame hook runs each frame");
    BenchCheck::Expect(state, steppers.back()->late == steppers.back()->frames, "and its late step");
    // Over n frames the count of steps is within a step or two of n * 1.67.
    BenchCheck::Expect(state, std::abs(steps - 5.0 / 3.0) <= 2.0 / std::max(1.0, frames) + 1e-6,
                       "1.67 fixed steps a frame on average");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame with 10,000 timed calls pending (none due): the queue's idle cost per frame.
void BM_PendingTimedCalls(benchmark::State& state) {
    platform::Engine e;
    auto& c = e.scenes.Current().CreateObject("C").Add<Caller>();
    for (int i = 0; i < state.range(0); ++i) c.Invoke(&Caller::Ring, 1e6f + i);
    e.Frame(1.0f / 60);
    for (auto _ : state) e.Frame(1.0f / 60);
    BenchCheck::Expect(state, c.fired == 0, "none of the calls falls due");
}
BENCHMARK(BM_PendingTimedCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Scheduling and firing 10,000 timed calls.
void BM_ScheduleAndFire(benchmark::State& state) {
    platform::Engine e;
    auto& c = e.scenes.Current().CreateObject("C").Add<Caller>();
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) c.Invoke(&Caller::Ring, 0.001f * (i % 10));
        e.Frame(1.0f / 60);
    }
    BenchCheck::Expect(state, c.fired == state.iterations() * state.range(0), "every call scheduled fires");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduleAndFire)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
