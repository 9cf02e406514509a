#include "cutscenes/Cutscene2Handler.hpp"

namespace game {

void Cutscene2Handler::Describe(platform::Describer<Cutscene2Handler>& d) { DescribeHandover(d); }

STREAK_COMPONENT(Cutscene2Handler);

}  // namespace game
