#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// On the shop's not-enough-cash popup: every time the popup is shown, its headline (or, with no headline
// set, the whole popup) hides itself 2 s of game time later. The headline is shown again with every showing,
// so "Not enough cash!" heads every failed purchase while the offer below it waits for an answer.
class NotEnoughCashHandler : public platform::Component {
public:
    static constexpr float kShownSeconds = 2.0f;
    platform::Ref<platform::Object> headline;  // optional: the part of the popup that hides itself
    void OnActivate() override;
    void Disabler();
    static void Describe(platform::Describer<NotEnoughCashHandler>& d);
};

}  // namespace game
