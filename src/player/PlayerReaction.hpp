#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"

namespace game {

// The hero's health, its hit reactions and its death. Sits on the hero (tag "Player") next to its RigidBody
// and capsule body Volume; its Animator is on the hero or below it. Every contact entry of an enemy hurt
// volume ("EnemyHand", "EnemyFoot") costs 5 health; at 0 or below the hero dies once and the game-over
// screen follows 3 s of game time later.
class PlayerReaction : public platform::Component {
public:
    // Process-wide hero health: 100 at process start and at every level start. Never clamped.
    static float playerHealth;
    std::string hitSound = "hit";  // played for every hit the hero takes

    // Lowers playerHealth by 5.
    void RecieveDamage();

    void OnContactEnter(platform::Volume& other) override;
    // Every frame: the death check.
    void OnFrame() override;

    static void Describe(platform::Describer<PlayerReaction>& d);

private:
    bool once = false;  // the death has been handled

    platform::Routine PunchWait();
    platform::Routine KickWait();
    platform::Routine DeathWait();
};

}  // namespace game
