#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

// One tile of the cross-promotion strip: shows slot `index` of KelmoAds once its icon exists, and opens the
// slot's store link when its button is pressed. The tile's image and button start switched off in the
// strip's scene data, and so does the strip's panel (the image of the tile's parent): the tile switches on
// all three with its picture. It only reads the slots; the network is KelmoAds' business.
class KelmoAdsCalling : public platform::Component {
public:
    int index = 0;  // slot 0..3; any other number makes the tile inert
    platform::Ref<platform::Image> Icon;

    void OnStart() override;
    // Bound to the tile's button. Reads the link anew at each press; does nothing while the slot has none.
    void OpenUrl();
    static void Describe(platform::Describer<KelmoAdsCalling>& d);

    // Seconds of game time between two looks at the slot while its icon is missing.
    static constexpr float kPollSeconds = 2.0f;

private:
    platform::Routine IconSequence();
};

}  // namespace game
