/*
 * Queues one-shots, dropping the oldest when full, and hands over the whole queue by swapping it
 * with an empty one.
 */
#include "platform/audio/SoundOutbox.hpp"

#include <utility>

namespace platform {

void SoundOutbox::Post(std::string clip, float volume) {
    ++count_;
    if (pending_.size() >= kKept) pending_.erase(pending_.begin());
    pending_.push_back({std::move(clip), volume});
}

std::vector<SoundOutbox::Shot> SoundOutbox::Take() {
    std::vector<Shot> out;
    out.swap(pending_);
    return out;
}

}  // namespace platform
