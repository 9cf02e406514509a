#pragma once
#include "cutscenes/TimedCutscene.hpp"

namespace game {

// A cutscene that plays for 5 s of game time from its start, then hands over to the loading screen.
class CutScene3Handler : public TimedCutscene {
public:
    CutScene3Handler() : TimedCutscene(5.0f) {}
    static void Describe(platform::Describer<CutScene3Handler>& d);
};

}  // namespace game
