#include "player/FlashColorSelector.hpp"

#include "flow/MenuHandler.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace game {

void FlashColorSelector::OnStart() {
    int k = MenuHandler::characterIndex - 1;
    // Before the shop has set a character in this run (0), or any other number it has no icon for, the
    // scene's look stays.
    if (k < 0 || k >= static_cast<int>(FlashSprite.size())) return;
    if (FlashIcon) FlashIcon->pictureName = FlashSprite[k];
    if (k >= static_cast<int>(flashColor.size())) return;
    const auto& kids = GetObject().Children();
    if (kids.empty()) return;
    // The body's own Model: other objects sharing the look keep theirs.
    if (auto* body = kids[0]->Get<platform::Model>()) body->texture = flashColor[k];
}

void FlashColorSelector::Describe(platform::Describer<FlashColorSelector>& d) {
    d.Field("flashColor", &FlashColorSelector::flashColor)
        .Field("FlashSprite", &FlashColorSelector::FlashSprite)
        .Field("FlashIcon", &FlashColorSelector::FlashIcon);
}

STREAK_COMPONENT(FlashColorSelector);

}  // namespace game
