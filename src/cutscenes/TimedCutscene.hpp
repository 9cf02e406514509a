#pragma once
#include "cutscenes/CutsceneHandover.hpp"

namespace game {

// The handlers that only wait: a fixed delay from the moment the cutscene starts.
template <float Seconds>
class TimedCutscene : public CutsceneHandover {
public:
    static constexpr float kDelay = Seconds;
    void OnStart() override { LoadingIn(kDelay); }
};

}  // namespace game
