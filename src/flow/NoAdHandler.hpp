#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// On the "no video available" popup: the first time the popup is shown in a scene it hides itself 3 s of
// game time later (later showings stay up until something else hides them).
class NoAdHandler : public platform::Component {
public:
    static constexpr float kShownSeconds = 3.0f;
    void OnStart() override;
    void Disable();
    static void Describe(platform::Describer<NoAdHandler>& d);
};

}  // namespace game
