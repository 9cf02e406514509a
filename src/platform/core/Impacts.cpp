/*
 * Numbers each raised impact from 1 and drops the oldest beyond 64.
 */
#include "platform/core/Impacts.hpp"

namespace platform {

void Impacts::Raise(Kind kind, glm::vec3 position, uint64_t object, double time) {
    recent_.push_back({++serial_, kind, position, object, time});
    while (recent_.size() > kKept) recent_.pop_front();
}

}  // namespace platform
