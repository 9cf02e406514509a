/*
 * Drives an enemy from detection to strike. Contact events set playerDetected, and OnFrame then
 * turns the enemy, walks it closer or, in range, asks the hero's StrikeTurns for the turn.
 * WaitAfterAttack ends the strike and later reopens it through the `once` flag.
 */
#include "enemies/EnemyPursuit.hpp"

#include <glm/glm.hpp>

#include "enemies/EnemyHealthHandler.hpp"
#include "enemies/StrikeTurns.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

bool EnemyPursuit::Striking() const {
    platform::Object* hurt = hurtCollider.Get();
    return hurt && hurt->ActiveSelf();
}

void EnemyPursuit::OnStart() {
    goku = FindWithTag(tags::Player);
    // The check lets all enemies share one StrikeTurns on the hero; one apiece would let their
    // strikes overlap.
    if (platform::Object* hero = goku.Get(); hero && !hero->Get<StrikeTurns>()) hero->Add<StrikeTurns>();
}

void EnemyPursuit::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag == tags::Player) playerDetected = true;
}

void EnemyPursuit::OnContactExit(platform::Volume& other) {
    if (other.GetObject().tag != tags::Player) return;
    playerDetected = false;
    if (platform::Object* e = enemy.Get())
        if (auto* anim = e->Get<platform::Animator>()) anim->SetBool(params::Walking, false);
}

void EnemyPursuit::OnFrame() {
    if (!playerDetected) return;
    platform::Object* e = enemy.Get();
    platform::Object* hero = goku.Get();
    if (!e || !hero) return;
    // An object's components are only ever added to, so the first of a kind stays the first while the
    // object lives.
    if (partsOf_.Get() != e) {
        partsOf_ = e;
        health_ = nullptr;
        anim_ = nullptr;
    }
    if (!health_) health_ = e->Get<EnemyHealthHandler>();
    auto* health = health_;
    // Stops a dying enemy from turning, walking or striking while its body is still in the scene.
    if (!health || health->GetHealth() <= 0.0f || health->GetDeath()) return;

    if (!anim_) anim_ = e->Get<platform::Animator>();
    auto* anim = anim_;
    platform::Transform& t = e->transform;
    const glm::vec3 target = hero->transform.Position();
    t.LookAt(target, {0, 1, 0});
    float distance = glm::distance(t.Position(), target);
    // The distance is taken before the step: a civilian 1.05 units away walks to about 0.96 and
    // strikes on the next frame at the earliest.
    if (distance > table_.attackDistance) {
        t.SetPosition(platform::Transform::MoveTowards(t.Position(), target, table_.step));
        if (anim && !anim->GetBool(params::Walking)) anim->SetBool(params::Walking, true);
        return;
    }
    if (once) return;  // cooling down: stand and keep facing the hero
    // Another enemy's strike is landing: wait for it, and strike the first frame the turn is free.
    if (auto* turns = hero->Get<StrikeTurns>();
        turns && !turns->Take(*this)) {
        if (anim && anim->GetBool(params::Walking)) anim->SetBool(params::Walking, false);
        return;
    }
    Log("Enemy is attacking the player");
    // Set only after the turn is granted, so a refused enemy asks again next frame instead of
    // cooling down.
    once = true;
    // From here Striking() is true, which is what makes StrikeTurns refuse the other enemies.
    if (platform::Object* hurt = hurtCollider.Get()) hurt->SetActive(true);
    if (anim) {
        anim->SetBool(params::Walking, false);
        anim->SetTrigger(params::Attacking);
    }
    StartRoutine(WaitAfterAttack());
}

platform::Routine EnemyPursuit::WaitAfterAttack() {
    co_await platform::Wait(table_.hurtSeconds);
    if (platform::Object* hurt = hurtCollider.Get()) hurt->SetActive(false);
    // The waits add up: a civilian is ready again 0.5 + 3 = 3.5 s after its strike began.
    co_await platform::Wait(table_.coolDownSeconds);
    once = false;
}

}  // namespace game
