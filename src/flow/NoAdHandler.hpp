#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// On the "no video available" popup: every time the popup is shown it hides itself 3 s of game time later.
class NoAdHandler : public platform::Component {
public:
    static constexpr float kShownSeconds = 3.0f;
    void OnActivate() override;
    void Disable();
    static void Describe(platform::Describer<NoAdHandler>& d);
};

}  // namespace game
