#pragma once
#include <cstdint>

namespace frontend {

// The music's instruments: each note is one voice synthesised as it plays (no samples), so a track costs no
// memory and no start-up time, only a few hundred nanoseconds a frame per sounding note.
class Instruments {
public:
    enum class Kind : uint8_t { Kick, Snare, Hat, OpenHat, Clap, Crash, Bass, Lead, Pad, Pluck, Bell };

    // One note of a score. `start` and `length` are in seconds; `length` is how long the key is held (the
    // release rings on after it). `pan` is -1 (left) .. 1 (right).
    struct Note {
        float start = 0;
        float length = 0;
        float frequency = 0;
        float velocity = 1;
        Kind kind = Kind::Lead;
        float pan = 0;
    };

    // A sounding note and its synthesis state.
    struct Voice {
        Note note;
        uint32_t age = 0;      // samples since the note began
        uint32_t held = 0;     // samples the key is held
        uint32_t rings = 0;    // samples after which the voice is silent for good
        float phase[3] = {0, 0, 0};
        float low[2] = {0, 0}, band[2] = {0, 0};  // the state-variable filter, per channel
        // Decays as running products (level *= step each sample), which costs a multiply where exp() for
        // every sample would cost most of the voice: two or three time constants per kind, and the release.
        float level[3] = {1, 1, 1}, step[3] = {1, 1, 1};
        float release = 1, releaseStep = 1;
        uint32_t noise = 0x12345678u;
        float gainLeft = 1, gainRight = 1;
    };

    static Voice Start(const Note& note, int sampleRate);
    // Adds the voice's next `frames` stereo frames into `out` (interleaved), scaled by `gain`. False once
    // the voice has gone silent for good.
    static bool Render(Voice& voice, float* out, int frames, float gain, int sampleRate);

    // The frequency of MIDI note `midi` (69 is A 440 Hz).
    static float Pitch(float midi);
};

}  // namespace frontend
