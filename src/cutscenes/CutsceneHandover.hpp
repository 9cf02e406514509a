#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// What every cutscene handler shares: at its end it turns off its own sound (the audio source on its
// object) and shows the loading screen, which brings up the play scene. The handlers differ only in when
// that happens. The player may skip a cutscene: it then ends at once, as it would have ended by itself.
class CutsceneHandover : public platform::Component {
public:
    platform::Ref<platform::Object> loading;  // the loading screen shown at the end

    void Loading();
    // Ends the cutscene now: its pending steps are dropped, game time runs at its normal rate again, and
    // the handover happens as at the normal end. Does nothing once the cutscene has handed over.
    virtual void Skip();
    bool HandedOver() const { return handedOver_; }

protected:
    // Hands over `seconds` of game time from now.
    void LoadingIn(float seconds) { Invoke(&CutsceneHandover::Loading, seconds); }
    template <class C>
    static void DescribeHandover(platform::Describer<C>& d) {
        d.Field("loading", &C::loading).Op("Loading", &C::Loading).Op("Skip", &C::Skip);
    }

private:
    bool handedOver_ = false;
};

}  // namespace game
