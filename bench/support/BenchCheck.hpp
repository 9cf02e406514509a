#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// A benchmark checks that it measures what its name says (every enemy chasing, the fixed steps it states,
// the workload present) from its own counters. ./test runs each bench program once in a short mode
// (STREAK_BENCH_SHORT set: a handful of iterations), where a claim that does not hold fails the program.
// Timings are never checked.
class BenchCheck {
public:
    static bool Short();
    // The iterations of a benchmark that runs a fixed count: `n`, or a few in the short mode.
    static int64_t Iterations(int64_t n);
    // A claim of the benchmark: when it does not hold, the benchmark reports the error and the program exits 1.
    static void Expect(benchmark::State& state, bool holds, const std::string& claim);
    static int Failures();
};
