#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"

namespace platform {
class Animator;
}

namespace game {

class EnemyHealthHandler;

// How an enemy kind closes in and strikes.
struct PursuitTable {
    float attackDistance;  // world units; at this distance or nearer it strikes instead of walking
    float step;            // world units per frame, whatever the frame time or the time scale
    float hurtSeconds;     // how long the hurt volume stays on at a strike
    float coolDownSeconds; // after the hurt volume goes off, before the next strike
};

// The pursuit all enemy kinds share. It sits on the enemy's detection volume (a trigger child of the enemy,
// so that the hero's hit volumes entering it are not taken for hits): while the hero (tag "Player") is
// inside and the enemy lives, the enemy faces the hero every frame and walks straight at it by a fixed
// step; within its attack distance it switches its hurt volume on for a moment and fires "Attacking", then
// cools down. The kinds differ only in their table.
class EnemyPursuit : public platform::Component {
public:
    platform::Ref<platform::Object> enemy;         // the enemy root that is turned, moved and animated
    platform::Ref<platform::Object> hurtCollider;  // the enemy's hurt volume ("EnemyHand"/"EnemyFoot"), off at rest

    void OnStart() override;
    void OnContactEnter(platform::Volume& other) override;
    void OnContactExit(platform::Volume& other) override;
    // Every frame: the pursuit step.
    void OnFrame() override;

    const PursuitTable& Table() const { return table_; }
    bool PlayerDetected() const { return playerDetected; }
    // The hurt volume is on: a strike is landing now.
    bool Striking() const;

    template <class C>
    static void DescribePursuit(platform::Describer<C>& d) {
        d.Field("enemy", &EnemyPursuit::enemy).Field("hurtCollider", &EnemyPursuit::hurtCollider);
    }

protected:
    explicit EnemyPursuit(const PursuitTable& table) : table_(table) {}

private:
    platform::Routine WaitAfterAttack();
    const PursuitTable& table_;
    platform::Ref<platform::Object> goku;  // the hero, looked up once at start
    // The enemy's health and animator as last found on it; found again only when `enemy` is another
    // object than the one they were found on, or when one was missing.
    platform::Ref<platform::Object> partsOf_;
    EnemyHealthHandler* health_ = nullptr;
    platform::Animator* anim_ = nullptr;
    bool playerDetected = false;
    bool once = false;  // from the start of a strike until its cool-down ends
};

}  // namespace game
