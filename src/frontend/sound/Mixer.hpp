#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/sound/SoundBank.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// A small mixer: one-shots and looping voices over the sound bank, mixed to stereo floats. Fed on the game
// thread, mixed on the audio device's thread.
class Mixer {
public:
    explicit Mixer(int sampleRate = 44100);
    const SoundBank& Bank() const { return bank_; }

    // Plays `clip` once at `volume` (0..1). Unknown clips are ignored.
    void Play(const std::string& clip, float volume);
    // Keeps the voice of source `key` playing `clip` at `volume`: looping, or once per rising edge.
    // Sources not kept in a frame (between BeginSources and EndSources) stop.
    void BeginSources();
    void KeepSource(uint64_t key, const std::string& clip, float volume, bool loop);
    void EndSources();

    // Mixes `frames` stereo frames (interleaved left, right) into `out`, overwriting it.
    void Mix(float* out, int frames);
    size_t ActiveVoices() const;
    long long ShotsPlayed() const { return shots_; }

    // Takes the engine's one-shots of this frame and the playing audio sources (their volumes honoured).
    // While the engine is unfocused the mixer is silent: voices hold where they are, one-shots are dropped.
    void Feed(platform::Engine& engine);
    bool Muted() const;

    static constexpr size_t kMaxVoices = 32;

private:
    struct Voice {
        std::shared_ptr<const SoundBank::Samples> samples;
        size_t position = 0;
        float volume = 1.0f;
        bool loop = false;
        uint64_t source = 0;  // 0 for one-shots
    };
    SoundBank bank_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<uint64_t, bool> kept_;  // source key -> kept this frame
    long long shots_ = 0;
    bool muted_ = false;
};

}  // namespace frontend
