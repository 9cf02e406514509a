// Engine costs: one frame with N per-frame components, and the timed-call queue.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

namespace {

struct Spinner : platform::Component {
    float angle = 0;
    void OnFrame() override { angle += 1.0f; }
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
    for (auto _ : state) e.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameHooks)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame at scale 1 (two fixed steps, frame, late) with N components.
void BM_FullFrame(benchmark::State& state) {
    platform::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.scenes.Current().CreateObject("O").Add<Spinner>();
    e.Frame(1.0f / 60);
    for (auto _ : state) e.Frame(1.0f / 60);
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
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduleAndFire)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
