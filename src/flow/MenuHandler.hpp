#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

class MenuHandler : public platform::Component {
public:
    // Process-wide: the level to play (1..10, 0 until one is chosen), the chosen hero look (from 1), and
    // the volume last applied from a volume slider.
    static int levelIndex;
    static int characterIndex;
    static float volumeValue;

    static void Describe(platform::Describer<MenuHandler>& d);
};

}  // namespace game
