#pragma once
#include "cutscenes/CutsceneHandover.hpp"

namespace game {

// The runaway car's cutscene: hands over 2 s of game time after the car's path follower reaches the end of
// its path (EndSplineReached, bound as the follower's end action). Each call schedules another handover.
class Cutscene5Handler : public CutsceneHandover {
public:
    static constexpr float kDelay = 2.0f;
    void EndSplineReached() { LoadingIn(kDelay); }
    static void Describe(platform::Describer<Cutscene5Handler>& d);
};

}  // namespace game
