/*
 * Moves a character once per fixed step from stick or keys, with camera-relative walking, a
 * limited turn rate, jumping and gravity. OnFrame only records a jump press; OnFixedStep uses it
 * up. Each step sets the velocity, lets physics correct the intended position, then derives the
 * grounded state from the result, and that state decides whether the next step may jump. The
 * animator and the jump flag are updated last, from what really happened.
 */
#include "platform/packages/CharacterController.hpp"

#include <cmath>

#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/EngineTags.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"

namespace platform {

namespace {
constexpr float kDeadZone = 0.05f;

// Signed difference b - a of two yaws, in -180..180.
float DeltaAngle(float a, float b) {
    // From 350 to 10 the remainder is -340, which becomes +20: the short way round through 0.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

void CharacterController::OnStart() {
    velocity_ = glm::vec3(0.0f);
    grounded_ = true;
    jumping_ = false;
}

// The stick wins over the keys when it is deflected.
glm::vec2 CharacterController::ReadMove() const {
    const InputState& in = Engine::Current().input;
    glm::vec2 m = glm::clamp(in.joystick, glm::vec2(-1.0f), glm::vec2(1.0f));
    if (glm::length(m) < kDeadZone) m = in.KeyAxis();
    float len = glm::length(m);
    if (len < kDeadZone) return glm::vec2(0.0f);
    // Two keys at once give (1, 1), scaled to about (0.71, 0.71) so diagonals are no faster; a
    // half-tilted stick keeps its length and walks at half speed.
    return len > 1.0f ? m / len : m;
}

const Volume* CharacterController::OwnVolume() const { return GetObject().Get<Volume>(); }

void CharacterController::OnFrame() {
    // A Space press in a frame without a fixed step (slow motion) is kept for the next step.
    Engine& e = Engine::Current();
    if (e.input.KeyDown("Space") && jumpFrame_ != e.clock.FrameCount()) {
        jumpFrame_ = e.clock.FrameCount();
        jumpQueued_ = true;
    }
}

void CharacterController::OnFixedStep() {
    Engine& e = Engine::Current();
    const float dt = Clock::kFixedStep;
    // One frame can hold several fixed steps that see the same key press. Whichever of OnFrame and
    // this runs first takes it, and the stored frame number stops it from being queued twice.
    if (e.input.KeyDown("Space") && jumpFrame_ != e.clock.FrameCount()) {
        jumpFrame_ = e.clock.FrameCount();
        jumpQueued_ = true;
    }

    // Movement on the ground plane, relative to where the camera looks.
    glm::vec2 move = ReadMove();
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
    if (Object* cam = e.FindWithTag(tags::MainCamera)) {
        glm::vec3 f = cam->transform.Forward();
        f.y = 0.0f;
        // A camera looking straight up or down has no heading on the ground, so the world axes
        // stay in use.
        if (glm::length(f) > 1e-4f) {
            forward = glm::normalize(f);
            right = glm::vec3(forward.z, 0.0f, -forward.x);
        }
    }
    glm::vec3 dir = right * move.x + forward * move.y;
    float speed = walkSpeed + extraSpeed;
    // Set afresh each step, so walking starts and stops at once and can be steered in the air.
    velocity_.x = dir.x * speed;
    velocity_.z = dir.z * speed;

    Transform& t = GetTransform();
    // Without input the character keeps its facing. A yaw of 0 faces +Z and 90 faces +X, hence
    // atan2(x, z).
    if (glm::length(dir) > 1e-4f) {
        float yaw = t.EulerAngles().y;
        float want = glm::degrees(std::atan2(dir.x, dir.z));
        float d = DeltaAngle(yaw, want);
        float stepTurn = turnSpeed * dt;
        yaw += std::abs(d) <= stepTurn ? d : (d > 0 ? stepTurn : -stepTurn);
        t.SetEulerAngles({0.0f, yaw, 0.0f});
    }

    // grounded_ still holds the previous step's result here.
    if (jumpQueued_ && grounded_) {
        velocity_.y = jumpSpeed;
        jumping_ = true;
        grounded_ = false;
    }
    // Dropped even when no jump followed, so a press in mid-air does not fire on landing.
    jumpQueued_ = false;
    // Added while standing too; the landing branch below clears it again.
    velocity_.y += gravity * dt;

    glm::vec3 from = t.Position();
    glm::vec3 intended = from + velocity_ * dt;
    glm::vec3 to = intended;
    bool grounded = false;
    if (e.physics) {
        to = e.physics->ResolveCapsule(intended, radius, height, grounded, OwnVolume());
    } else if (to.y <= 0.0f) {
        to.y = 0.0f;
        grounded = true;
    }
    t.SetPosition(to);
    // Rising speed is excluded so that a take-off step still touching the ground does not cancel
    // its own jump.
    if (grounded && velocity_.y <= 0.0f) {
        velocity_.y = 0.0f;
        jumping_ = false;  // landed: the jump is over
    } else if (velocity_.y > 0.0f && to.y < intended.y - 1e-4f) {
        velocity_.y = 0.0f;  // head against a ceiling
    }
    grounded_ = grounded;

    if (auto* anim = GetObject().GetInChildren<Animator>()) {
        glm::vec2 moved{to.x - from.x, to.z - from.z};
        // Measured from the corrected position, so a character blocked by a wall reports about 0
        // however hard the stick is pushed.
        float s = glm::length(moved) / dt / RunSpeed();
        anim->SetFloat("Speed", std::min(s, 2.0f));
    }
    if (jumpFlagTarget) *jumpFlagTarget = jumping_;
}

void CharacterController::Describe(Describer<CharacterController>& d) {
    d.Field("walkSpeed", &CharacterController::walkSpeed)
        .Field("extraSpeed", &CharacterController::extraSpeed)
        .Field("jumpSpeed", &CharacterController::jumpSpeed)
        .Field("gravity", &CharacterController::gravity)
        .Field("turnSpeed", &CharacterController::turnSpeed)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Op("Jump", &CharacterController::Jump)
        .Op("SetExtraSpeed", &CharacterController::SetExtraSpeed);
}

STREAK_COMPONENT(CharacterController);

}  // namespace platform
