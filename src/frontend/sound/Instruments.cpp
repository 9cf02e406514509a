/*
 * Turns notes into sound: Start freezes what a note's kind, length, pan and pitch imply into a
 * Voice, and Render adds that voice's next frames to an interleaved stereo buffer. The loops for
 * each kind keep their oscillator phases, filter states, decays and age in the Voice, so a note
 * continues seamlessly across successive blocks. Decays are running products advanced once per
 * sample, which spares an exponential per sample but ties each Voice to the rate given to Start.
 */
#include "frontend/sound/Instruments.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend {

namespace {

constexpr float kPi = 3.14159265359f;

// A sine table read with linear interpolation: std::sin for every sample of every voice would be most of the
// music's cost.
struct SineTable {
    // A power of two, so that a mask can wrap the index; the extra entry lets the last one
    // interpolate without wrapping.
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[size_t(i)] = std::sin(2 * kPi * float(i) / kSize);
    }
    float operator()(float phase) const {  // phase in turns, 0..1
        float x = phase * kSize;
        int i = int(x);
        float f = x - float(i);
        // Masked after the fraction is taken: a phase of exactly 1 gives 4096, which reads entry 0
        // with fraction 0.
        i &= kSize - 1;
        return v[size_t(i)] + (v[size_t(i) + 1] - v[size_t(i)]) * f;
    }
};
const SineTable kSine;

// Back into 0..1 turns: Wrap after a step (every step the voices take is under a turn), Turns for anything.
float Wrap(float p) { return p >= 1.0f ? p - 1.0f : p; }
float Turns(float p) { return p - std::floor(p); }

// The saw's step smoothed over one sample (polyBLEP), so that high notes do not alias into hiss.
float Blep(float t, float dt) {
    // Just after the wrap, where `t` is the phase and `dt` its step per sample. The correction
    // runs from -1 to 0 here and from 0 to 1 before the wrap, so Saw meets at 0 on both sides
    // instead of jumping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
float Saw(float p, float dt) { return 2 * p - 1 - Blep(p, dt); }

// Xorshift generator: advances the voice's own state and maps it to -1..1.
float Noise(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
}

// A state-variable low-pass; `f` is 2 sin(pi fc / rate), kept below 1 so that it stays stable.
float LowPass(float x, float f, float damping, float& low, float& band) {
    // The order matters: `low` moves with the old band, then `high` and `band` use the new `low`.
    // Both states belong to one signal and must persist between samples.
    f = std::min(f, 0.95f);
    low += f * band;
    float high = x - low - damping * band;
    band += f * high;
    return low;
}
// The table takes turns, so pi * fc / rate radians becomes half of fc / rate. At 48000 Hz, a 5000
// Hz cutoff gives about 0.64.
float Coefficient(float cutoff, int rate) { return 2 * kSine(0.5f * std::min(cutoff, rate * 0.2f) / float(rate)); }

// The key's envelope: attack, then down to `sustain` along `fall` (the running decay, exp(-t / decay)
// times exp(attack / decay)), and the release once the key is let go.
float Envelope(Instruments::Voice& v, float t, float attack, float fall, float sustain) {
    // With `fall` scaled to be 1 when the attack ends, both branches meet at 1 there. Bass, for
    // instance, passes exp(0.004 / 0.25) = 1.016.
    float a = t < attack ? t / attack : sustain + (1 - sustain) * fall;
    // Release multiplies the current level, so a key let go during the attack does not jump. It
    // also advances the state, so call this once per sample.
    if (v.age >= v.held) {
        a *= v.release;
        v.release *= v.releaseStep;
    }
    return a;
}

// Factor per sample that leaves 1/e after `seconds`, which must be above zero.
float Step(float seconds, int rate) { return std::exp(-1.0f / (seconds * float(rate))); }

}  // namespace

float Instruments::Pitch(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

Instruments::Voice Instruments::Start(const Note& note, int rate) {
    Voice v;
    v.note = note;
    // A negative length counts as zero, since a negative float cannot be converted to unsigned.
    v.held = uint32_t(std::max(0.0f, note.length) * float(rate));
    float tail = 0.3f;
    switch (note.kind) {
        case Kind::Kick: tail = 0.5f; break;
        case Kind::Snare: tail = 0.35f; break;
        case Kind::Hat: tail = 0.12f; break;
        case Kind::OpenHat: tail = 0.5f; break;
        case Kind::Clap: tail = 0.4f; break;
        case Kind::Crash: tail = 2.2f; break;
        case Kind::Bass: tail = 0.4f; break;
        case Kind::Lead: tail = 1.0f; break;
        case Kind::Pad: tail = 2.4f; break;
        case Kind::Pluck: tail = 1.2f; break;
        case Kind::Bell: tail = 3.0f; break;
    }
    // The kinds' time constants, in the order their Render reads level[0..2], and the release.
    auto decays = [&](float a, float b, float c, float release) {
        const float d[3] = {a, b, c};
        // A zero time constant means no decay: the factor 1 leaves that level where it began.
        for (int k = 0; k < 3; ++k) v.step[k] = d[k] > 0 ? Step(d[k], rate) : 1.0f;
        v.releaseStep = release > 0 ? Step(release, rate) : 1.0f;
    };
    switch (note.kind) {
        case Kind::Kick: decays(0.03f, 0.26f, 0.0015f, 0); break;
        case Kind::Snare: decays(0.045f, 0.12f, 0, 0); break;
        case Kind::Hat: decays(0.028f, 0, 0, 0); break;
        case Kind::OpenHat: decays(0.16f, 0, 0, 0); break;
        case Kind::Clap: decays(0.1f, 0, 0, 0); break;
        case Kind::Crash: decays(0.8f, 0, 0, 0); break;
        case Kind::Bass: decays(0.11f, 0.25f, 0, 0.06f); break;
        case Kind::Lead: decays(0.25f, 0.3f, 0, 0.18f); break;
        case Kind::Pad: decays(0, 0, 0, 0.65f); break;
        case Kind::Pluck: decays(0.07f, 0.3f, 0, 0.1f); break;
        case Kind::Bell: decays(0.35f, 0.9f, 0, 0); break;
    }
    // Relies on the enumerators' order: every kind up to Crash is a drum.
    bool drum = note.kind <= Kind::Crash;
    // Drums ignore the note's length. A Lead held for 0.5 s at 48000 Hz rings for 24000 + 48000
    // frames.
    v.rings = (drum ? 0 : v.held) + uint32_t(tail * float(rate));
    // Equal-power pan: the centre gives a gain of about 1 on both sides, hard left 1.4142 and 0.
    float angle = (std::clamp(note.pan, -1.0f, 1.0f) + 1) * kPi / 4;
    v.gainLeft = std::cos(angle) * 1.4142f;
    v.gainRight = std::sin(angle) * 1.4142f;
    // Seeds the noise from start and frequency, so that different notes do not share one sequence.
    // Both products must be non-negative and fit 32 bits.
    v.noise ^= uint32_t(note.start * 7919.0f) * 2654435761u + uint32_t(note.frequency * 31.0f);
    // Xorshift never leaves zero, which would make the noise a constant.
    if (!v.noise) v.noise = 1;
    return v;
}

namespace {

// One kind's loop: the kind is fixed at compile time, so each loop is free of the others' branches.
template <Instruments::Kind K>
void RenderKind(Instruments::Voice& v, float* out, int frames, float g, int rate) {
    using Kind = Instruments::Kind;
    const float r = float(rate), f0 = v.note.frequency;
    for (int i = 0; i < frames && v.age < v.rings; ++i, ++v.age) {
        const float t = float(v.age) / r;
        float left = 0, right = 0;
        if constexpr (K == Kind::Kick) {
            // The pitch drops with level[0]: 171 Hz at level 1, about 92 Hz after one time
            // constant, towards 46 Hz. level[2] shapes a much shorter noise click.
            float f = 46 + 125 * v.level[0];
            v.phase[0] = Wrap(v.phase[0] + f / r);
            float s = kSine(v.phase[0]) * v.level[1] + 0.35f * Noise(v.noise) * v.level[2];
            left = right = 0.95f * s;
        }
        if constexpr (K == Kind::Snare) {
            v.phase[0] = Wrap(v.phase[0] + 185 / r);
            float n = Noise(v.noise);
            float lp = LowPass(n, Coefficient(5000, rate), 1.0f, v.low[0], v.band[0]);
            // Subtracting part of the low-pass thins the noise's lows; the tone fades sooner than
            // the noise.
            float s = 0.45f * kSine(v.phase[0]) * v.level[0] + 0.55f * (n - 0.6f * lp) * v.level[1];
            left = right = s;
        }
        if constexpr (K == Kind::Hat || K == Kind::OpenHat) {
            float n = Noise(v.noise);
            float lp = LowPass(n, Coefficient(6500, rate), 1.2f, v.low[0], v.band[0]);
            left = right = 0.32f * (n - lp) * v.level[0];
        }
        if constexpr (K == Kind::Clap) {
            float n = Noise(v.noise);
            // Only the filter's band state is wanted, as a band-pass around 1400 Hz, so the result
            // is dropped.
            LowPass(n, Coefficient(1400, rate), 0.5f, v.low[0], v.band[0]);
            // Three quick claps, then the tail (exp(-t / 0.1) from 30 ms on, so times exp(0.3)).
            float burst = t < 0.03f ? std::exp(-std::fmod(t, 0.01f) / 0.003f) : 1.3499f * v.level[0];
            left = right = 0.9f * v.band[0] * burst;
        }
        if constexpr (K == Kind::Crash) {
            float n = Noise(v.noise);
            float lp = LowPass(n, Coefficient(4500, rate), 1.0f, v.low[0], v.band[0]);
            left = right = 0.28f * (n - lp) * v.level[0];
        }
        if constexpr (K == Kind::Bass) {
            float dt = f0 / r;
            v.phase[0] = Wrap(v.phase[0] + dt);
            float s = 0.65f * Saw(v.phase[0], dt) + 0.55f * kSine(v.phase[0]);
            // Velocity opens the filter as well as scaling the gain, so harder notes are brighter.
            float cutoff = 160 + 1500 * v.level[0] * v.note.velocity;
            s = LowPass(s, Coefficient(cutoff, rate), 0.7f, v.low[0], v.band[0]);
            left = right = 0.8f * s * Envelope(v, t, 0.004f, 1.016f * v.level[1], 0.75f);
        }
        if constexpr (K == Kind::Lead) {
            // Vibrato of 0.4 %, about 7 cents. At 0.18 s its phase is 0.99 turns, so it enters
            // near zero.
            float vib = 1 + (t > 0.18f ? 0.004f * kSine(Turns(t * 5.5f)) : 0.0f);
            float dt = f0 * vib / r;
            // The two saws lie 0.7 % apart and beat slowly, about 3 times a second at 440 Hz.
            v.phase[0] = Wrap(v.phase[0] + dt * 1.0035f);
            v.phase[1] = Wrap(v.phase[1] + dt * 0.9965f);
            float s = 0.5f * (Saw(v.phase[0], dt) + Saw(v.phase[1], dt));
            float cutoff = 1100 + 2600 * v.level[0];
            s = LowPass(s, Coefficient(cutoff, rate), 0.9f, v.low[0], v.band[0]);
            left = right = 0.42f * s * Envelope(v, t, 0.01f, 1.034f * v.level[1], 0.8f);
        }
        if constexpr (K == Kind::Pad) {
            float dt = f0 / r;
            v.phase[0] = Wrap(v.phase[0] + dt * 0.9954f);
            v.phase[1] = Wrap(v.phase[1] + dt);
            v.phase[2] = Wrap(v.phase[2] + dt * 1.0046f);
            float a = Saw(v.phase[0], dt), b = Saw(v.phase[1], dt), c = Saw(v.phase[2], dt);
            // Already a filter coefficient, unlike the other kinds' `cutoff`; it sweeps between
            // 550 and 1050 Hz.
            float cutoff = Coefficient(800 + 250 * kSine(Turns(t * 0.23f)), rate);
            // Taken once and shared by both channels, because a second call would advance the
            // release twice.
            float env = 0.2f * Envelope(v, t, 0.6f, 1.0f, 1.0f);
            // The low saw goes left, the high one right and the middle one to both, each side with
            // its own filter state.
            left = LowPass(a + 0.6f * b, cutoff, 1.0f, v.low[0], v.band[0]) * env;
            right = LowPass(c + 0.6f * b, cutoff, 1.0f, v.low[1], v.band[1]) * env;
        }
        if constexpr (K == Kind::Pluck) {
            v.phase[0] = Wrap(v.phase[0] + f0 / r);
            // A 30 % pulse whose levels nearly cancel (0.3 - 0.7 * 0.43 = -0.001), so it carries
            // almost no constant offset.
            float s = v.phase[0] < 0.3f ? 1.0f : -0.43f;
            float cutoff = 500 + 3200 * v.level[0];
            s = LowPass(s, Coefficient(cutoff, rate), 0.8f, v.low[0], v.band[0]);
            float env = v.level[1];
            if (v.age >= v.held) {
                env *= v.release;
                v.release *= v.releaseStep;
            }
            left = right = 0.4f * s * env;
        }
        if constexpr (K == Kind::Bell) {
            v.phase[1] = Wrap(v.phase[1] + 3.5f * f0 / r);
            float index = 2.2f * v.level[0];
            v.phase[0] = Wrap(v.phase[0] + f0 / r);
            // Phase modulation: `index` is in radians, hence the division. The sum can fall below
            // 0 or pass 1, which Turns handles. As `index` decays, the tone nears a plain sine.
            float s = kSine(Turns(v.phase[0] + index * kSine(v.phase[1]) / (2 * kPi)));
            left = right = 0.35f * s * v.level[1];
        }
        for (int k = 0; k < 3; ++k) v.level[k] *= v.step[k];
        // Added, not assigned, so voices mix; the caller provides the buffer's starting contents.
        out[2 * i] += left * v.gainLeft * g;
        out[2 * i + 1] += right * v.gainRight * g;
    }
}

}  // namespace

bool Instruments::Render(Voice& v, float* out, int frames, float gain, int rate) {
    const float g = gain * v.note.velocity;
    switch (v.note.kind) {
        case Kind::Kick: RenderKind<Kind::Kick>(v, out, frames, g, rate); break;
        case Kind::Snare: RenderKind<Kind::Snare>(v, out, frames, g, rate); break;
        case Kind::Hat: RenderKind<Kind::Hat>(v, out, frames, g, rate); break;
        case Kind::OpenHat: RenderKind<Kind::OpenHat>(v, out, frames, g, rate); break;
        case Kind::Clap: RenderKind<Kind::Clap>(v, out, frames, g, rate); break;
        case Kind::Crash: RenderKind<Kind::Crash>(v, out, frames, g, rate); break;
        case Kind::Bass: RenderKind<Kind::Bass>(v, out, frames, g, rate); break;
        case Kind::Lead: RenderKind<Kind::Lead>(v, out, frames, g, rate); break;
        case Kind::Pad: RenderKind<Kind::Pad>(v, out, frames, g, rate); break;
        case Kind::Pluck: RenderKind<Kind::Pluck>(v, out, frames, g, rate); break;
        case Kind::Bell: RenderKind<Kind::Bell>(v, out, frames, g, rate); break;
    }
    // A released note that has fallen 60 dB is over, whatever is left of its ring.
    if (v.age > v.held && v.releaseStep < 1.0f && v.release < 1e-3f) v.rings = v.age;
    // False tells the caller that the voice is finished. 60 dB takes 6.9 release constants: Pluck
    // can stop after about 0.69 s instead of 1.2, while Bass, Lead and Pad reach the end of their
    // tails first.
    return v.age < v.rings;
}

}  // namespace frontend
