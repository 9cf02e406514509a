#include "player/ThrowAttackHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

using platform::Routine;
using platform::Wait;

void ThrowAttackHandler::OnStart() {
    throwTransform = FindWithTag(tags::FireballSpawnPoint);
    if (!throwTransform) Log("ThrowAttackHandler: no active object tagged \"FireballSpawnPoint\"");
    // Launched once: the fireball is never steered afterwards, and its own rotation plays no part.
    if (auto* body = GetObject().Get<platform::RigidBody>(); body && throwTransform)
        body->velocity = throwTransform->transform.Forward() * speed;
    StartRoutine(Destruction());
}

Routine ThrowAttackHandler::Destruction() {
    co_await Wait(6.0f);
    Destroy(GetObject());
}

void ThrowAttackHandler::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Enemy || spent_) return;
    // Marking the fireball destroyed takes it out of every later contact test at once. Its sphere is not
    // switched off here: that would end this very contact before the enemy may have heard of it, and the
    // enemy deals itself the blast damage from it.
    spent_ = true;
    if (platform::Object* cam = FindWithTag(tags::MainCamera))
        if (auto* a = cam->Get<platform::AudioSource>()) a->PlayOneShot(impactSound);
    Destroy(GetObject());
}

void ThrowAttackHandler::Describe(platform::Describer<ThrowAttackHandler>& d) {
    d.Field("speed", &ThrowAttackHandler::speed).Field("impactSound", &ThrowAttackHandler::impactSound);
}

STREAK_COMPONENT(ThrowAttackHandler);

}  // namespace game
