#include "cutscenes/Cutscene4Handler.hpp"

namespace game {

void Cutscene4Handler::Describe(platform::Describer<Cutscene4Handler>& d) { DescribeHandover(d); }

STREAK_COMPONENT(Cutscene4Handler);

}  // namespace game
