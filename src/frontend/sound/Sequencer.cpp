/*
 * Fills each buffer in stretches cut at the next note's start and at the loop's end, so a note
 * begins on its own frame whatever the buffer size. Sounding voices add into the buffer and are
 * dropped once they have rung out. The position, the next note and the voices carry over from one
 * call to the next.
 */
#include "frontend/sound/Sequencer.hpp"

#include <algorithm>

namespace frontend {

Sequencer::Sequencer(const MusicTracks::Track& track, int rate)
    : track_(&track), rate_(rate), length_(uint64_t(double(track.seconds) * rate)) {
    voices_.reserve(kMaxVoices);
}

bool Sequencer::Render(float* out, int frames, float gain) {
    const auto& notes = track_->notes;
    auto startOf = [this](const Instruments::Note& n) { return uint64_t(double(n.start) * rate_); };
    int done = 0;
    while (done < frames) {
        // Voices are kept across the wrap, so the last notes ring on over the loop's beginning.
        if (track_->loops && position_ >= length_) {
            position_ = 0;
            next_ = 0;
        }
        while (next_ < notes.size() && startOf(notes[next_]) <= position_ &&
               (!track_->loops || startOf(notes[next_]) < length_)) {
            // A crowded moment lets its oldest note go rather than grow without bound.
            if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
            voices_.push_back(Instruments::Start(notes[next_++], rate_));
        }
        uint64_t until = position_ + uint64_t(frames - done);
        // Here and for the loop's end, position_ + 1 makes the stretch at least one frame, so even
        // a zero-length loop moves on.
        if (next_ < notes.size()) until = std::min(until, std::max(position_ + 1, startOf(notes[next_])));
        if (track_->loops) until = std::min(until, std::max(position_ + 1, length_));
        int n = int(until - position_);
        for (auto& v : voices_) Instruments::Render(v, out + 2 * done, n, gain, rate_);
        std::erase_if(voices_, [](const Instruments::Voice& v) { return v.age >= v.rings; });
        position_ += uint64_t(n);
        done += n;
    }
    return track_->loops || position_ < length_ || !voices_.empty() || next_ < notes.size();
}

}  // namespace frontend
