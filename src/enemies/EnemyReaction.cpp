#include "enemies/EnemyReaction.hpp"

#include "enemies/EnemyHealthHandler.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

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
