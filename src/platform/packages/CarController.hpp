#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

class Volume;

// A drivable car, on the car object. While enabled it reads the same controls as walking (the on-screen
// joystick, else WASD / arrow keys): forward accelerates, back brakes and then reverses, left and right
// steer (the car turns only while it rolls, and turns the other way in reverse). It stays on the ground,
// gravity applies, and solid volumes stop it. Without throttle it rolls out. Disabling it (getting out)
// stops the car at once.
//
// `driver` is an object that rides in the car and is switched on only while the car is driven, so that
// zones that wait for the one at the wheel (a finish, say) can be reached by car.
class CarController : public Component {
public:
    float maxSpeed = 18.0f;        // m/s forward
    float reverseSpeed = 5.0f;     // m/s backwards
    float acceleration = 8.0f;     // m/s^2 at full throttle
    float braking = 20.0f;         // m/s^2 at full brake
    float rollOut = 3.0f;          // m/s^2 of slowing down without throttle
    float turnRate = 90.0f;        // degrees per second at full steer once rolling at `fullTurnSpeed`
    float fullTurnSpeed = 4.0f;    // m/s from which the car turns at the full rate
    float gravity = -20.0f;        // m/s^2
    float radius = 1.2f;           // upright capsule used against solid volumes
    float height = 1.5f;
    Ref<Object> driver;

    float Speed() const { return speed_; }  // signed: negative while reversing

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedStep() override;

    static void Describe(Describer<CarController>& d);

private:
    glm::vec2 ReadControls() const;
    float speed_ = 0.0f;
    float fall_ = 0.0f;  // vertical speed
    int scraping_ = 0;   // fixed steps the car has been sliding along something solid
};

}  // namespace platform
