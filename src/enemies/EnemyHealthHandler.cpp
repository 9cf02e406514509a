/*
 * Keeps an enemy's health and carries out its death in two stages. ReduceHealth only lowers the
 * number and the bar; OnFrame later sees zero or less, counts the enemy off the level's targets
 * and starts the death animation and sound. DeathWait then removes the object, so the body stays
 * in the scene for the wait.
 */
#include "enemies/EnemyHealthHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void EnemyHealthHandler::ReduceHealth(float reduction) {
    currentHealth -= reduction;
    // With value 1, a hit of 25 on 100 health gives 75 / 100, a fill of 0.75.
    if (auto* bar = healthBar.Get()) bar->SetFill(currentHealth / (value * 100.0f));
}

void EnemyHealthHandler::OnFrame() {
    // Without this latch the target count would drop again on each frame until the object is
    // destroyed.
    if (once) return;
    if (currentHealth > 0.0f) return;  // exactly 0 is a death too
    --LevelMasterHandler::targetEnemies;
    once = true;
    died = true;
    platform::Object& self = GetObject();
    GetEngine().RaiseImpact(platform::Impacts::Kind::Down, self.transform.Position() + glm::vec3(0, 0.9f, 0),
                            self.CreationIndex());
    if (auto* anim = self.Get<platform::Animator>()) {
        anim->SetTrigger(params::Death);
        anim->SetBool(params::Died, true);
    }
    for (auto& c : self.Components())
        if (auto* v = dynamic_cast<platform::Volume*>(c.get()); v && v->shape == platform::Volume::Shape::Capsule) {
            // Only the first capsule is switched off; volumes of other shapes stay as they are.
            v->SetEnabled(false);
            break;
        }
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* audio = cam->Get<platform::AudioSource>()) audio->PlayOneShot(deathAward);
    StartRoutine(DeathWait());
}

platform::Routine EnemyHealthHandler::DeathWait() {
    co_await platform::Wait(3.0f);
    if (auto* marker = GetObject().Get<platform::MinimapMarker>()) marker->Hide();
    Destroy(GetObject());
}

void EnemyHealthHandler::Describe(platform::Describer<EnemyHealthHandler>& d) {
    d.Field("currentHealth", &EnemyHealthHandler::currentHealth)
        .Field("value", &EnemyHealthHandler::value)
        .Field("healthBar", &EnemyHealthHandler::healthBar)
        .Field("deathAward", &EnemyHealthHandler::deathAward)
        .Op("ReduceHealth", &EnemyHealthHandler::ReduceHealth);
}

STREAK_COMPONENT(EnemyHealthHandler);

}  // namespace game
