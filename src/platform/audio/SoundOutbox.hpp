#pragma once
#include <string>
#include <vector>

namespace platform {

// The one-shot sounds the game has played and a frontend's mixer has not yet taken. The engine owns one;
// AudioSource::PlayOneShot posts to it, the mixer takes them after each frame (a frontend without sound
// drops them).
class SoundOutbox {
public:
    struct Shot {
        std::string clip;
        float volume;
    };
    void Post(std::string clip, float volume);
    // The one-shots not yet taken, oldest first (at most kKept: the oldest go when nobody takes them).
    const std::vector<Shot>& Pending() const { return pending_; }
    std::vector<Shot> Take();
    void Drop() { pending_.clear(); }
    // Every one-shot ever posted, taken or not.
    long long Count() const { return count_; }

    static constexpr size_t kKept = 256;

    // The player's volume setting (the mix's master) and music level (the music bus), 0..1: the game sets
    // them, the mixer follows them.
    float volume = 1.0f;
    float music = 1.0f;

private:
    std::vector<Shot> pending_;
    long long count_ = 0;
};

}  // namespace platform
