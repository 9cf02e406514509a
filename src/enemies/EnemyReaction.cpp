/*
 * Turns contact with the hero's hit volumes into damage and feedback. OnContactEnter matches the
 * other object's tag to an attack kind and, if that kind is unlocked, passes its flag, trigger,
 * damage and release routine to Hit. Hit applies them and starts the routine that clears the same
 * flag after the table's lock time.
 */
#include "enemies/EnemyReaction.hpp"

#include "enemies/EnemyHealthHandler.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

// A punch at 0 s and a kick at 0.5 s both count, but a second punch at 0.5 s is ignored.
void EnemyReaction::OnContactEnter(platform::Volume& other) {
    const std::string& tag = other.GetObject().tag;
    // Three independent tests, in this order.
    if ((tag == tags::Hand1 || tag == tags::Hand2) && !punchReact)
        Hit(punchReact, params::PunchReaction, table_.punch, &EnemyReaction::PunchWait);
    if (tag == tags::FootHurtPoint && !kickReact)
        Hit(kickReact, params::KickReaction, table_.kick, &EnemyReaction::KickWait);
    if (tag == tags::RangeBlast && !rangeReact)
        Hit(rangeReact, params::FireballReaction, table_.blast, &EnemyReaction::FireballWait);
}

void EnemyReaction::Hit(bool& lock, const char* trigger, float damage, platform::Routine (EnemyReaction::*release)()) {
    lock = true;
    platform::Object& self = GetObject();
    if (auto* anim = self.Get<platform::Animator>()) anim->SetTrigger(trigger);
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* audio = cam->Get<platform::AudioSource>()) audio->PlayOneShot(hitSound);
    if (auto* health = self.Get<EnemyHealthHandler>()) health->ReduceHealth(damage);
    // Where the blow landed, for the sparks: chest height, a little towards whoever struck.
    const bool heavy = release != &EnemyReaction::PunchWait;
    glm::vec3 at = self.transform.Position() + glm::vec3(0, 1.2f, 0);
    if (platform::Object* hero = FindWithTag(tags::Player)) {
        glm::vec3 towards = hero->transform.Position() - self.transform.Position();
        towards.y = 0;
        // The length test avoids normalising a zero vector; with the hero straight above or below,
        // the point stays over the enemy's own position.
        if (glm::length(towards) > 1e-3f) at += glm::normalize(towards) * 0.35f;
    }
    // The release routine doubles as the kind: only a punch is a plain Hit, a kick or blast is a
    // HeavyHit.
    GetEngine().RaiseImpact(heavy ? platform::Impacts::Kind::HeavyHit : platform::Impacts::Kind::Hit, at,
                            self.CreationIndex());
    // `release` must clear the flag passed as `lock`, or that attack kind would stay locked for
    // good.
    StartRoutine((this->*release)());
}

platform::Routine EnemyReaction::PunchWait() {
    co_await platform::Wait(table_.lockSeconds);
    punchReact = false;
}

platform::Routine EnemyReaction::KickWait() {
    co_await platform::Wait(table_.lockSeconds);
    kickReact = false;
}

platform::Routine EnemyReaction::FireballWait() {
    co_await platform::Wait(table_.lockSeconds);
    rangeReact = false;
}

}  // namespace game
