#include "platform/packages/CarController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"

namespace platform {

namespace {
constexpr float kDeadZone = 0.05f;

// Moves `v` towards 0 by `step`, never past it.
float TowardsZero(float v, float step) { return v > 0.0f ? std::max(0.0f, v - step) : std::min(0.0f, v + step); }
}  // namespace

void CarController::OnActivate() {
    if (Object* d = driver.Get()) d->SetActive(true);
}

void CarController::OnDeactivate() {
    speed_ = 0.0f;
    if (Object* d = driver.Get()) d->SetActive(false);
}

// x steers, y is throttle (forward) and brake (back). The stick wins over the keys when it is deflected.
glm::vec2 CarController::ReadControls() const {
    const InputState& in = Engine::Current().input;
    glm::vec2 m = glm::clamp(in.joystick, glm::vec2(-1.0f), glm::vec2(1.0f));
    if (glm::length(m) < kDeadZone) m = glm::clamp(in.KeyAxis(), glm::vec2(-1.0f), glm::vec2(1.0f));
    if (std::abs(m.x) < kDeadZone) m.x = 0.0f;
    if (std::abs(m.y) < kDeadZone) m.y = 0.0f;
    return m;
}

void CarController::OnFixedStep() {
    Engine& e = Engine::Current();
    const float dt = Clock::kFixedStep;
    const glm::vec2 c = ReadControls();

    if (c.y > 0.0f) {
        speed_ = speed_ < 0.0f ? std::min(0.0f, speed_ + braking * c.y * dt)
                               : std::min(maxSpeed, speed_ + acceleration * c.y * dt);
    } else if (c.y < 0.0f) {
        speed_ = speed_ > 0.0f ? std::max(0.0f, speed_ + braking * c.y * dt)
                               : std::max(-reverseSpeed, speed_ + acceleration * c.y * dt);
    } else {
        speed_ = TowardsZero(speed_, rollOut * dt);
    }

    Transform& t = GetTransform();
    if (c.x != 0.0f && speed_ != 0.0f) {
        float grip = std::clamp(speed_ / std::max(fullTurnSpeed, 0.01f), -1.0f, 1.0f);
        float yaw = t.EulerAngles().y + turnRate * c.x * grip * dt;
        t.SetEulerAngles({0.0f, std::fmod(yaw + 360.0f, 360.0f), 0.0f});
    }

    glm::vec3 forward = t.Forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    fall_ += gravity * dt;
    const glm::vec3 from = t.Position();
    const glm::vec3 intended = from + forward * (speed_ * dt) + glm::vec3(0.0f, fall_ * dt, 0.0f);
    glm::vec3 to = intended;
    bool grounded = false;
    if (e.physics) {
        to = e.physics->ResolveCapsule(intended, radius, height, grounded, GetObject().Get<Volume>());
    } else if (to.y <= 0.0f) {
        to.y = 0.0f;
        grounded = true;
    }
    if (grounded && fall_ < 0.0f) fall_ = 0.0f;
    t.SetPosition(to);

    // Something solid in the way takes the speed the car could not make.
    const float made = glm::dot(to - from, forward) / dt;
    constexpr float kSlack = 0.05f;  // m/s of rounding that does not count as a hit
    if (speed_ > 0.0f && made < speed_ - kSlack) speed_ = std::max(made, 0.0f);
    else if (speed_ < 0.0f && made > speed_ + kSlack) speed_ = std::min(made, 0.0f);
}

void CarController::Describe(Describer<CarController>& d) {
    d.Field("maxSpeed", &CarController::maxSpeed)
        .Field("reverseSpeed", &CarController::reverseSpeed)
        .Field("acceleration", &CarController::acceleration)
        .Field("braking", &CarController::braking)
        .Field("rollOut", &CarController::rollOut)
        .Field("turnRate", &CarController::turnRate)
        .Field("fullTurnSpeed", &CarController::fullTurnSpeed)
        .Field("gravity", &CarController::gravity)
        .Field("radius", &CarController::radius)
        .Field("height", &CarController::height)
        .Field("driver", &CarController::driver);
}

STREAK_COMPONENT(CarController);

}  // namespace platform
