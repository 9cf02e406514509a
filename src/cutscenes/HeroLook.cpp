#include "cutscenes/HeroLook.hpp"

#include "flow/MenuHandler.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace game {

void HeroLook::OnActivate() {
    const int k = MenuHandler::characterIndex - 1;
    if (k < 0 || k >= static_cast<int>(looks.size())) return;
    if (auto* body = GetObject().Get<platform::Model>()) body->texture = looks[size_t(k)];
}

void HeroLook::Describe(platform::Describer<HeroLook>& d) { d.Field("looks", &HeroLook::looks); }

STREAK_COMPONENT(HeroLook);

}  // namespace game
