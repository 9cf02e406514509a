#pragma once
#include "cutscenes/CutsceneHandover.hpp"

namespace game {

// The handlers that only wait: a fixed delay from the moment the cutscene starts, given by the handler.
class TimedCutscene : public CutsceneHandover {
public:
    float Delay() const { return delay_; }
    void OnStart() override { LoadingIn(delay_); }

protected:
    explicit TimedCutscene(float seconds) : delay_(seconds) {}

private:
    float delay_;
};

}  // namespace game
