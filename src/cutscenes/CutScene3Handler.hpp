#pragma once
#include "cutscenes/TimedCutscene.hpp"

namespace game {

// A cutscene that plays for 5 s of game time from its start, then hands over to the loading screen.
class CutScene3Handler : public TimedCutscene<5.0f> {
public:
    static void Describe(platform::Describer<CutScene3Handler>& d);
};

}  // namespace game
