#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// A sound emitter. Clips are named: the effects ("click", "punch", "engine", ...) and the music tracks
// ("menu-theme", "fight", ...) that the frontend's mixer synthesises and plays. What the player hears
// follows the volume setting through the mix's master (SoundOutbox::volume); `volume` is the level the game's
// volume steps keep on the source, and the mixer does not apply it a second time.
class AudioSource : public Component {
public:
    float volume = 1.0f;
    std::string clip;  // the source's own clip (music, engine hum), played by Play()
    bool loop = false;
    bool playing = false;
    float pitch = 1.0f;  // playback speed of a looping effect (a car's engine follows its speed)

    void Play() { playing = true; }
    void Stop() { playing = false; }
    // Plays `clipName` once over whatever the source is doing, at the source's volume (posted to the
    // engine's sound outbox for the mixer).
    void PlayOneShot(const std::string& clipName);

    static void Describe(Describer<AudioSource>& d);
};

}  // namespace platform
