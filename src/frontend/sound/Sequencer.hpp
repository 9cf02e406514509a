#pragma once
#include <cstdint>
#include <vector>

#include "frontend/sound/Instruments.hpp"
#include "frontend/sound/MusicTracks.hpp"

namespace frontend {

// Plays one track: starts its notes on the sample they fall on and synthesises the sounding ones, a
// buffer at a time (on the audio thread), looping the track or ending after a sting.
class Sequencer {
public:
    Sequencer(const MusicTracks::Track& track, int sampleRate);
    // Adds the next `frames` stereo frames into `out` (interleaved), scaled by `gain`. False once a
    // one-time track has ended and its last note has rung out.
    bool Render(float* out, int frames, float gain);
    const MusicTracks::Track& Track() const { return *track_; }
    // Where the track is, in seconds from its start (back to 0 as a loop comes round).
    double Position() const { return double(position_) / rate_; }
    size_t Sounding() const { return voices_.size(); }

    static constexpr size_t kMaxVoices = 48;

private:
    const MusicTracks::Track* track_;
    int rate_;
    uint64_t length_;
    uint64_t position_ = 0;
    size_t next_ = 0;
    std::vector<Instruments::Voice> voices_;
};

}  // namespace frontend
