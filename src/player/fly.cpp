/*
 * Turns a fixed backward step by the object's rotation and adds it each frame.
 */
#include "player/fly.hpp"

#include "platform/core/Object.hpp"

namespace game {

void fly::OnFrame() {
    platform::Transform& t = GetTransform();
    t.Translate(t.Rotation() * glm::vec3(0.0f, 0.0f, -kStep));
}

STREAK_COMPONENT(fly);

}  // namespace game
