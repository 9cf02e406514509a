#include "platform/packages/CarController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"

namespace platform {

namespace {
constexpr float kDeadZone = 0.05f;
// A hit whose slide leaves the nose within about 70 degrees of the car's heading is a glancing one.
constexpr float kGlancing = 0.34f;
// m/s above which sliding along a wall scrapes, and a head-on stop is a crash.
constexpr float kScrapeSpeed = 3.0f;
constexpr float kCrashSpeed = 6.0f;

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
    // With the throttle on, the car turns as if it crept along even while something holds it (a wall it
    // faces): the player can always steer out of a stop.
    float roll = speed_;
    const float creep = 0.5f * fullTurnSpeed;
    if (c.y != 0.0f && std::abs(roll) < creep) roll = c.y > 0.0f ? creep : -creep;
    if (c.x != 0.0f && roll != 0.0f) {
        float grip = std::clamp(roll / std::max(fullTurnSpeed, 0.01f), -1.0f, 1.0f);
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

    // Something solid in the way: the car keeps the speed of its slide along it, and a glancing hit turns
    // it along the wall, so it scrapes on instead of wedging; a head-on hit stops it.
    glm::vec3 moved = to - from;
    moved.y = 0.0f;
    const float run = glm::length(moved);
    constexpr float kSlack = 0.05f;  // m/s of rounding that does not count as a hit
    bool scraped = false;
    if (speed_ != 0.0f && run / dt < std::abs(speed_) - kSlack) {
        const float before = std::abs(speed_);
        const float sign = speed_ > 0.0f ? 1.0f : -1.0f;
        const glm::vec3 slide = run > 1e-5f ? moved / run * sign : forward;  // where the nose goes
        const float along = glm::dot(slide, forward);
        if (along >= kGlancing) {
            t.SetEulerAngles({0.0f, std::fmod(glm::degrees(std::atan2(slide.x, slide.z)) + 360.0f, 360.0f), 0.0f});
            speed_ = sign * run / dt;
            scraped = before > kScrapeSpeed;
        } else {
            speed_ = sign * std::max(0.0f, glm::dot(moved, forward * sign)) / dt;
            if (before > kCrashSpeed) e.sounds.Post("crash", 1.0f);
        }
    }
    // A scrape is heard when the car starts sliding along a wall and again every half second it keeps on.
    scraping_ = scraped ? scraping_ + 1 : 0;
    if (scraping_ % 50 == 1) e.sounds.Post("scrape", 1.0f);
    // The engine's note rises with the speed.
    if (auto* sound = GetObject().Get<AudioSource>())
        sound->pitch = 0.8f + 1.4f * std::min(1.0f, std::abs(speed_) / std::max(maxSpeed, 1.0f));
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
