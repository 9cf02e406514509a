/*
 * Tallies failed claims in one process-wide counter, which main reads after the last benchmark to
 * choose the exit status.
 */
#include "BenchCheck.hpp"

#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace {
int failures = 0;
}

bool BenchCheck::Short() {
    // An empty value counts as unset, while "0" still turns the short mode on.
    const char* v = std::getenv("STREAK_BENCH_SHORT");
    return v && *v;
}

// In the short mode 1000 becomes 30, and 10 stays 10.
int64_t BenchCheck::Iterations(int64_t n) { return Short() ? std::min<int64_t>(n, 30) : n; }

void BenchCheck::Expect(benchmark::State& state, bool holds, const std::string& claim) {
    if (holds) return;
    ++failures;
    std::fprintf(stderr, "does not hold: %s\n", claim.c_str());
    state.SkipWithError(("does not hold: " + claim).c_str());
}

int BenchCheck::Failures() { return failures; }

// Google Benchmark's own main, with the exit status telling whether every benchmark's claims held.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A raw count would be cut to eight bits, so 256 failures would exit 0.
    return failures ? 1 : 0;
}
