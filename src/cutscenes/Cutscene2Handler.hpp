#pragma once
#include "cutscenes/TimedCutscene.hpp"

namespace game {

// A cutscene that plays for 8 s of game time from its start, then hands over to the loading screen.
class Cutscene2Handler : public TimedCutscene {
public:
    Cutscene2Handler() : TimedCutscene(8.0f) {}
    static void Describe(platform::Describer<Cutscene2Handler>& d);
};

}  // namespace game
