#include "player/BoxColliderScript.hpp"

#include "enemies/EnemyHealthHandler.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void BoxColliderScript::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Enemy) return;
    Log("Damage by storm");
    auto* health = other.GetObject().GetInParents<EnemyHealthHandler>();
    if (!health) {
        Log("BoxColliderScript: \"" + other.GetObject().Path() + "\" has no EnemyHealthHandler");
        return;
    }
    // No hit check, no death test: the enemy's own frame check notices the new health.
    health->currentHealth -= kDamage;
    // A fixed step of the bar, not recomputed from the health.
    if (health->healthBar) health->healthBar->SetFill(health->healthBar->fillAmount - kBarStep);
    for (auto& c : GetObject().Components())
        if (auto* v = dynamic_cast<platform::Volume*>(c.get()); v && v->shape == platform::Volume::Shape::Box) {
            v->SetEnabled(false);
            break;
        }
}

STREAK_COMPONENT(BoxColliderScript);

}  // namespace game
