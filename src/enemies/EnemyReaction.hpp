#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"

namespace game {

// How much one hit of each kind takes off an enemy, and how long that kind then stays locked.
struct ReactionTable {
    float punch;
    float kick;
    float blast;
    float lockSeconds;
};

// The hit reaction all enemy kinds share, on the enemy's root object: a hero hit volume ("Hand1"/"Hand2",
// "FootHurtPoint", "RangeBlast") entering the enemy plays the reaction and the hit sound and takes the
// kind's damage through the enemy's EnemyHealthHandler. Each attack kind is then locked on its own for a
// second, so one kind hurts at most once a second. The kinds differ only in their table.
class EnemyReaction : public platform::Component {
public:
    std::string hitSound;  // clip played on the main camera's audio source for every hit that counts

    void OnContactEnter(platform::Volume& other) override;
    const ReactionTable& Table() const { return table_; }

    template <class C>
    static void DescribeReaction(platform::Describer<C>& d) {
        d.Field("hitSound", &EnemyReaction::hitSound);
    }

protected:
    explicit EnemyReaction(const ReactionTable& table) : table_(table) {}

private:
    // One hit that counts: the lock, the animation, the sound, the damage, and the lock's release.
    void Hit(bool& lock, const char* trigger, float damage, platform::Routine (EnemyReaction::*release)());
    platform::Routine PunchWait();
    platform::Routine KickWait();
    platform::Routine FireballWait();

    const ReactionTable& table_;
    bool punchReact = false;
    bool kickReact = false;
    bool rangeReact = false;
};

}  // namespace game
