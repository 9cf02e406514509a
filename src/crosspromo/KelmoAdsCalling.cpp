#include "crosspromo/KelmoAdsCalling.hpp"

#include "crosspromo/KelmoAds.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"

namespace game {

void KelmoAdsCalling::Describe(platform::Describer<KelmoAdsCalling>& d) {
    d.Field("index", &KelmoAdsCalling::index).Op("OpenUrl", &KelmoAdsCalling::OpenUrl);
}

void KelmoAdsCalling::OnStart() { StartRoutine(IconSequence()); }

platform::Routine KelmoAdsCalling::IconSequence() {
    Icon = GetObject().Get<platform::Image>();
    PromoSlot* slot = KelmoAds::SlotAt(index);
    if (!slot) co_return;
    // Polled in game time: while the game stands still (time scale 0) the tile does not look.
    while (!slot->sprite) co_await platform::Wait(kPollSeconds);
    if (platform::Image* icon = Icon.Get()) {
        icon->SetEnabled(true);
        icon->picture = slot->sprite;
    }
    // Until then the tile is neither seen nor pressed (offline it never is), and the strip's own panel
    // comes up with its first picture: no empty placeholders, and no store opened from an empty spot.
    if (auto* button = GetObject().Get<platform::Button>()) button->SetEnabled(true);
    if (platform::Object* strip = GetObject().Parent())
        if (auto* panel = strip->Get<platform::Image>()) panel->SetEnabled(true);
}

void KelmoAdsCalling::OpenUrl() {
    PromoSlot* slot = KelmoAds::SlotAt(index);
    if (!slot || !slot->link) return;
    GetEngine().services->OpenAddress(*slot->link);
}

STREAK_COMPONENT(KelmoAdsCalling);

}  // namespace game
