#include "cutscenes/Cutscene5Handler.hpp"

namespace game {

void Cutscene5Handler::Describe(platform::Describer<Cutscene5Handler>& d) {
    DescribeHandover(d);
    d.Op("EndSplineReached", &Cutscene5Handler::EndSplineReached);
}

STREAK_COMPONENT(Cutscene5Handler);

}  // namespace game
