#pragma once
#include "cutscenes/TimedCutscene.hpp"

namespace game {

// A cutscene that plays for 6 s of game time from its start, then hands over to the loading screen.
class Cutscene4Handler : public TimedCutscene {
public:
    Cutscene4Handler() : TimedCutscene(6.0f) {}
    static void Describe(platform::Describer<Cutscene4Handler>& d);
};

}  // namespace game
