#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/time/Routine.hpp"

namespace game {

// The fireball (tag "RangeBlast", with a RigidBody and a sphere Volume): launched once along the forward
// direction of the object tagged "FireballSpawnPoint" when it starts, removed at its first "Enemy" contact
// or 6 s of game time later. The enemy deals itself the blast damage from the same contact.
class ThrowAttackHandler : public platform::Component {
public:
    float speed = 25.0f;  // world units per second
    std::string impactSound = "fireball-impact";  // played through the main camera as it bursts on an enemy

    void OnStart() override;
    void OnContactEnter(platform::Volume& other) override;

    static void Describe(platform::Describer<ThrowAttackHandler>& d);

private:
    platform::Ref<platform::Object> throwTransform;
    bool spent_ = false;
    platform::Routine Destruction();
};

}  // namespace game
