#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// The storm's box volume: the first "Enemy" volume it touches loses 50 health and a fixed quarter of its
// bar, then the box switches itself off.
class BoxColliderScript : public platform::Component {
public:
    static constexpr float kDamage = 50.0f;
    static constexpr float kBarStep = 0.25f;

    void OnContactEnter(platform::Volume& other) override;

    static void Describe(platform::Describer<BoxColliderScript>& d) {}
};

}  // namespace game
