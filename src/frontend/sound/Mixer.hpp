#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frontend/sound/Sequencer.hpp"
#include "frontend/sound/SoundBank.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// The game's mix: an effects bus (the one-shots and the looping effect sources, each shot a little varied
// in pitch, loudness and timing) and a music bus (one track at a time, synthesised as it plays, ducked
// under loud effects), under a master that follows the player's volume and a limiter that keeps every
// sample under -1 dBFS. Fed on the game thread, mixed on the audio device's thread.
class Mixer {
public:
    explicit Mixer(int sampleRate = 44100);
    const SoundBank& Bank() const { return bank_; }
    int SampleRate() const { return bank_.SampleRate(); }

    // Plays effect `clip` once. Unknown clips are ignored.
    void Play(const std::string& clip);
    // Keeps source `key` playing `clip`: a music track (the newest such source holds the music bus), or an
    // effect, looping or once per rising edge, at `pitch` (1: as made). Sources not kept between
    // BeginSources and EndSources stop.
    void BeginSources();
    void KeepSource(uint64_t key, const std::string& clip, bool loop, float pitch = 1.0f);
    void EndSources();

    // The master (the volume setting) and the music bus's level, both 0..1.
    void SetLevels(float master, float music);
    // Silence without losing place: the game is away (focus lost) or an ad covers it.
    void SetMuted(bool muted);
    bool Muted() const;
    // The generator behind the shots' variation; the same seed varies a run's shots the same way.
    void Seed(uint64_t seed);

    // Mixes `frames` stereo frames (interleaved left, right) into `out`, overwriting it.
    void Mix(float* out, int frames);
    size_t ActiveVoices() const;
    long long ShotsPlayed() const { return shots_; }
    // The music track holding the bus ("" when none).
    std::string MusicTrack() const;

    // Takes the engine's one-shots of this frame, the playing audio sources and the levels. While the game is
    // away or an ad is up the mix is silent: voices and music hold where they are, one-shots are dropped.
    void Feed(platform::Engine& engine);

    static constexpr size_t kMaxVoices = 32;
    // The limiter's ceiling: -1.5 dBFS, a half decibel of room under the -1 dBFS that must never be reached.
    static constexpr float kCeiling = 0.8414f;

private:
    struct Voice {
        std::shared_ptr<const SoundBank::Samples> samples;
        double position = 0;  // in samples of the clip, negative while a shot's small delay runs
        float rate = 1.0f;    // playback speed: the shot's pitch
        float gain = 1.0f;
        bool loop = false;
        uint64_t source = 0;  // 0 for one-shots
    };
    struct Music {
        const MusicTracks::Track* track = nullptr;
        std::unique_ptr<Sequencer> sequencer;  // null once a sting has ended
        uint64_t source = 0;
        float fade = 1.0f;  // 1 while it holds the bus; falls to 0 once another has it or its source stops
        bool leaving = false;
    };
    float NextRandom();  // -1..1
    void MixEffects(float* out, int frames);
    void MixMusic(float* out, int frames);
    void Limit(float* out, int frames);

    SoundBank bank_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Music> music_;  // the one holding the bus last; before it, ones fading out
    std::map<uint64_t, bool> kept_;  // source key -> kept this frame
    std::map<uint64_t, uint64_t> musicSources_;  // music source key -> the feed in which it started
    struct Claim {
        uint64_t key = 0;
        uint64_t since = 0;
        std::string track;
    };
    std::optional<Claim> claim_;  // the newest music source kept this frame
    uint64_t feeds_ = 0;
    long long shots_ = 0;
    bool muted_ = false;
    float master_ = 1.0f, music_level_ = 1.0f;
    float masterNow_ = 1.0f, musicNow_ = 1.0f;  // the levels as they glide, so a slider's step never clicks
    float duck_ = 1.0f, effectsEnvelope_ = 0.0f;
    float limiterGain_ = 1.0f;
    uint64_t random_ = 0x853c49e6748fea9bull;
    std::vector<float> effects_, musicBuffer_;
};

}  // namespace frontend
