#include "platform/time/Clock.hpp"

#include <algorithm>

namespace platform {

bool Clock::SetScale(float s) {
    s = std::max(0.0f, s);
    if (s == scale_) return false;
    scale_ = s;
    return true;
}

int Clock::BeginFrame(float dt) {
    delta_ = std::max(0.0f, dt);
    ++frame_;
    unscaledTime_ += delta_;
    timeBefore_ = time_;
    accumulatorBefore_ = accumulator_;
    return Accrue();
}

int Clock::Rescale(int steps) {
    if (scale_ == frameScale_) return steps;
    time_ = timeBefore_;
    accumulator_ = accumulatorBefore_;
    return Accrue();
}

int Clock::Accrue() {
    frameScale_ = scale_;
    time_ += static_cast<double>(delta_) * scale_;
    accumulator_ += static_cast<double>(delta_) * scale_;
    // A tiny tolerance keeps 1/60 s frames from losing a step to rounding.
    int steps = static_cast<int>((accumulator_ + 1e-9) / kFixedStep);
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        accumulator_ = 0.0;  // a long stall is not made up for later
    } else {
        accumulator_ -= steps * static_cast<double>(kFixedStep);
        if (accumulator_ < 0) accumulator_ = 0;
    }
    return steps;
}

void Clock::Reset() { *this = Clock(); }

}  // namespace platform
