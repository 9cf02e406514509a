#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// A cutscene's hero, dressed in the look chosen in the shop (MenuHandler::characterIndex, counted from 1):
// its own Model gets the texture looks[characterIndex - 1] each time the cutscene switches it on, before
// the cutscene is first drawn. With no look chosen (0), or a number it has no texture for, the scene's look
// stays.
class HeroLook : public platform::Component {
public:
    std::vector<std::string> looks;  // body texture names per look, in the shop's order

    void OnActivate() override;

    static void Describe(platform::Describer<HeroLook>& d);
};

}  // namespace game
