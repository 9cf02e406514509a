#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// On the shop's not-enough-cash popup: every time the popup is shown it hides itself 2 s of game time later.
class NotEnoughCashHandler : public platform::Component {
public:
    static constexpr float kShownSeconds = 2.0f;
    void OnActivate() override;
    void Disabler();
    static void Describe(platform::Describer<NotEnoughCashHandler>& d);
};

}  // namespace game
