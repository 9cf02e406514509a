#pragma once
#include <cstdint>
#include <memory>

#include "frontend/sound/Mixer.hpp"

namespace frontend {

// The synthesised sounds through the page's Web Audio: the mixer fills a script processor's buffers.
// Browsers let sound start only inside a tap, so the output (the audio context, which takes a while to
// open, and the mixer at its rate) is made by Start, called at the end of the player's first tap (and every
// later one, which costs nothing): nothing of it stands between the page's load and its first frame.
class WebAudio {
public:
    WebAudio() = default;
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // The mixer's seed, kept for the mixer Start makes.
    void Seed(uint64_t seed);
    void Start();
    // Sound stops while the page is hidden and goes on when it is back (if it had started).
    void SetPaused(bool paused);
    // Started and playing: the mixer is there to take the frame's sounds.
    bool Started() const;
    Mixer& GetMixer() { return *mixer_; }

    // The page's audio callback: `frames` stereo frames into `out` (interleaved).
    static void MixInto(float* out, int frames);

    static constexpr int kBufferFrames = 2048;

private:
    bool Available() const { return rate_ > 0; }
    bool opened_ = false;
    bool paused_ = false;
    int rate_ = 0;
    uint64_t seed_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace frontend
