#include "cutscenes/CutScene3Handler.hpp"

namespace game {

void CutScene3Handler::Describe(platform::Describer<CutScene3Handler>& d) { DescribeHandover(d); }

STREAK_COMPONENT(CutScene3Handler);

}  // namespace game
