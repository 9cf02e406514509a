/*
 * Measures the start as a chain of steps: each Mark closes the step begun at the previous one, and
 * Print writes them with a total that ends at the last Mark, not at the call of Print.
 */
#include "frontend/desktop/StartTimes.hpp"

#include <cstdio>
#include <cstdlib>

namespace frontend {

StartTimes::StartTimes() {
    const char* v = std::getenv("STREAK_START_TIMES");
    on_ = v && *v;
    last_ = origin_ = Clock::now();
    if (!on_) return;
    char* end = nullptr;
    long long launched = std::strtoll(v, &end, 10);
    if (end && *end == '\0' && launched > 0) {
        // A launch time from the last minute counts; anything else ("1") just switches the report on.
        Clock::time_point at{std::chrono::nanoseconds(launched)};
        if (at <= origin_ && origin_ - at < std::chrono::minutes(1)) {
            origin_ = at;
            // Only origin_ moves back; last_ stays at the constructor's time, where the next step
            // begins. Launched 300 ms earlier, with one Mark 50 ms later: "to-runner" 300, that
            // step 50, "first-frame" 350.
            steps_.push_back({"to-runner", std::chrono::duration<double, std::milli>(last_ - origin_).count()});
        }
    }
}

void StartTimes::Mark(const char* step) {
    if (!on_) return;
    Clock::time_point now = Clock::now();
    steps_.push_back({step, std::chrono::duration<double, std::milli>(now - last_).count()});
    last_ = now;
}

void StartTimes::Print() {
    if (!on_ || printed_) return;
    printed_ = true;
    for (auto& [step, ms] : steps_) std::fprintf(stderr, "start %s %.2f\n", step.c_str(), ms);
    std::fprintf(stderr, "start first-frame %.2f\n", std::chrono::duration<double, std::milli>(last_ - origin_).count());
}

}  // namespace frontend
