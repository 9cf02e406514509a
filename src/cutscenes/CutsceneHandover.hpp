#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// What every cutscene handler shares: at its end it turns off its own sound (the audio source on its
// object) and shows the loading screen, which brings up the play scene. The handlers differ only in when
// that happens.
class CutsceneHandover : public platform::Component {
public:
    platform::Ref<platform::Object> loading;  // the loading screen shown at the end

    void Loading();

protected:
    // Hands over `seconds` of game time from now.
    void LoadingIn(float seconds) { Invoke(&CutsceneHandover::Loading, seconds); }
    template <class C>
    static void DescribeHandover(platform::Describer<C>& d) {
        d.Field("loading", &C::loading).Op("Loading", &C::Loading);
    }
};

}  // namespace game
