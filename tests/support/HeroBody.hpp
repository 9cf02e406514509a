#pragma once
// The hero's solid body as the hero prefab has it: an upright capsule 1.8 m tall and 0.4 m round, standing
// on the object's origin.
#include "platform/core/Object.hpp"
#include "platform/physics/Volume.hpp"

namespace testing_support {

inline platform::Volume& AddHeroBody(platform::Object& hero) {
    auto& body = hero.Add<platform::Volume>();
    body.shape = platform::Volume::Shape::Capsule;
    body.isTrigger = false;
    body.center = {0, 0.9f, 0};
    body.radius = 0.4f;
    body.height = 1.8f;
    return body;
}

}  // namespace testing_support
