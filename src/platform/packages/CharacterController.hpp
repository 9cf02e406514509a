#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

class Volume;

// Stand-in for the third-person character-controller package, on the hero. Every fixed step it moves the
// hero on the ground plane from the joystick (or WASD / arrow keys) relative to the camera tagged
// "MainCamera", turns it to face where it goes, jumps on Space (or Jump()), applies gravity and lets solid
// volumes block it. The speed is `walkSpeed + extraSpeed` at full deflection; the game adjusts `extraSpeed`.
// It drives the float "Speed" of the Animator on its object (or below it) from its own movement and
// publishes its jump flag (set when a jump starts, cleared when the hero lands) every fixed step into
// `jumpFlagTarget`.
class CharacterController : public Component {
public:
    // Where the jump flag is published (the game points it at a process-wide value of its own); not when null.
    bool* jumpFlagTarget = nullptr;
    float walkSpeed = 4.0f;     // metres per second at full deflection, before the extra speed
    float extraSpeed = 2.0f;    // adjustable extra movement speed
    float jumpSpeed = 7.0f;     // upward speed at take-off, m/s
    float gravity = -20.0f;     // m/s^2
    float turnSpeed = 720.0f;   // degrees per second towards the direction of movement
    float radius = 0.4f;        // capsule used against solid volumes
    float height = 1.8f;


    void SetExtraSpeed(float speed) { extraSpeed = speed; }
    // Asks for a jump; taken at the next fixed step if the hero stands on something.
    void Jump() { jumpQueued_ = true; }
    bool Jumping() const { return jumping_; }
    bool Grounded() const { return grounded_; }
    glm::vec3 Velocity() const { return velocity_; }
    // The speed the Animator's "Speed" gets at full deflection with the default extra speed (running).
    float RunSpeed() const { return walkSpeed + 2.0f; }

    void OnStart() override;
    void OnFixedStep() override;
    void OnFrame() override;

    static void Describe(Describer<CharacterController>& d);

private:
    glm::vec2 ReadMove() const;
    const Volume* OwnVolume() const;
    glm::vec3 velocity_{0.0f};
    bool grounded_ = true;
    bool jumping_ = false;
    bool jumpQueued_ = false;
    long long jumpFrame_ = -1;  // frame whose Space press has been taken
};

}  // namespace platform
