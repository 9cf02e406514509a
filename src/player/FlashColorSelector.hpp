#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// Gives the hero the look chosen in the shop (MenuHandler::characterIndex, counted from 1) when it starts:
// the HUD icon FlashIcon gets FlashSprite[k], the Model of the first child (the hero's body) gets the
// texture flashColor[k], with k = characterIndex - 1. An index outside FlashSprite changes nothing.
class FlashColorSelector : public platform::Component {
public:
    std::vector<std::string> flashColor;   // body texture names per character
    std::vector<std::string> FlashSprite;  // HUD icon picture names per character
    platform::Ref<platform::Image> FlashIcon;

    void OnStart() override;

    static void Describe(platform::Describer<FlashColorSelector>& d);
};

}  // namespace game
