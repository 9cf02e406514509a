#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// A sound emitter. Clips are named ("click", "punch", "kick", "fireball", "storm", "hit", "death",
// "award"); the frontend's mixer synthesises and plays them.
class AudioSource : public Component {
public:
    float volume = 1.0f;
    std::string clip;  // the source's own clip (music, engine hum), played by Play()
    bool loop = false;
    bool playing = false;

    void Play() { playing = true; }
    void Stop() { playing = false; }
    // Plays `clipName` once over whatever the source is doing, at the source's volume (posted to the
    // engine's sound outbox for the mixer).
    void PlayOneShot(const std::string& clipName);

    static void Describe(Describer<AudioSource>& d);
};

}  // namespace platform
