#pragma once
#include <memory>

#include "frontend/sound/Mixer.hpp"

namespace frontend {

// The synthesised sounds through the page's Web Audio: the mixer fills a script processor's buffers.
// Browsers let sound start only inside a tap, so the output is made at once but started by Start, called
// at the end of the player's first tap (and every later one, which costs nothing).
class WebAudio {
public:
    WebAudio();
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    bool Available() const { return rate_ > 0; }
    void Start();
    // Sound stops while the page is hidden and goes on when it is back (if it had started).
    void SetPaused(bool paused);
    bool Started() const;
    Mixer& GetMixer() { return *mixer_; }

    // The page's audio callback: `frames` stereo frames into `out` (interleaved).
    static void MixInto(float* out, int frames);

    static constexpr int kBufferFrames = 2048;

private:
    int rate_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace frontend
