#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/ui/Widgets.hpp"

namespace platform {
class Volume;
}

namespace game {

// A general zone: whatever enters it flips the enabled flag of one user-interface element (when set and
// still there). Two entries leave the element as it was.
class ToggleBehaviourByTrigger : public platform::Component {
public:
    platform::Ref<platform::Widget> UIElement;  // may be empty

    void OnContactEnter(platform::Volume& other) override;

    static void Describe(platform::Describer<ToggleBehaviourByTrigger>& d);
};

}  // namespace game
