#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace frontend {

// Where the window's start goes, step by step. Set STREAK_START_TIMES to have the steps printed to standard
// error once the first frame is on screen, one "start <step> <ms>" line each (milliseconds the step took)
// and a last "start first-frame <ms>" line with the time since launch. The variable may hold the steady
// clock's reading at launch in nanoseconds (the cold-start benchmark passes it): then a first step,
// "to-runner", holds the process's own loading and the game's set-up; otherwise times run from the
// runner's start.
class StartTimes {
public:
    StartTimes();
    bool On() const { return on_; }
    // Ends the step running since the last mark (or the start) and names it.
    void Mark(const char* step);
    // Prints the steps, once.
    void Print();

private:
    using Clock = std::chrono::steady_clock;
    bool on_ = false;
    bool printed_ = false;
    Clock::time_point origin_, last_;
    std::vector<std::pair<std::string, double>> steps_;
};

}  // namespace frontend
