#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Hides the object that carries it 2 s of game time after every showing: a notice that goes by itself.
// The shop's not-enough-cash popup does not carry it: it offers a video and waits, title and all, for the
// player's answer ("Later" or "Watch").
class NotEnoughCashHandler : public platform::Component {
public:
    static constexpr float kShownSeconds = 2.0f;
    void OnActivate() override;
    void Disabler();
    static void Describe(platform::Describer<NotEnoughCashHandler>& d);
};

}  // namespace game
