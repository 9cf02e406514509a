#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.hpp"

namespace platform {

class PhysicsWorld;

// Velocity and gravity integrated once per fixed step (metres, seconds). Kinematic bodies are moved by
// the game and not integrated. A body whose object has a solid volume rests on the ground (y = 0) instead
// of sinking through it.
class RigidBody : public Component {
public:
    glm::vec3 velocity{0.0f};
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.0f;  // fraction of velocity lost per second

    void OnActivate() override;
    void OnDeactivate() override;
    ~RigidBody() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
