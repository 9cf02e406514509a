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
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[size_t(i)] = std::sin(2 * kPi * float(i) / kSize);
    }
    float operator()(float phase) const {  // phase in turns, 0..1
        float x = phase * kSize;
        int i = int(x);
        float f = x - float(i);
        i &= kSize - 1;
        return v[size_t(i)] + (v[size_t(i) + 1] - v[size_t(i)]) * f;
    }
};
const SineTable kSine;

float Wrap(float p) { return p - std::floor(p); }

// The saw's step smoothed over one sample (polyBLEP), so that high notes do not alias into hiss.
float Blep(float t, float dt) {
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

float Noise(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.0f - 1.0f;
}

// A state-variable low-pass; `f` is 2 sin(pi fc / rate), kept below 1 so that it stays stable.
float LowPass(float x, float f, float damping, float& low, float& band) {
    f = std::min(f, 0.95f);
    low += f * band;
    float high = x - low - damping * band;
    band += f * high;
    return low;
}
float Coefficient(float cutoff, int rate) { return 2 * std::sin(kPi * std::min(cutoff, rate * 0.2f) / float(rate)); }

// The key's envelope: attack, decay to `sustain`, release once the key is let go.
float Envelope(const Instruments::Voice& v, float t, float attack, float decay, float sustain, float release, int rate) {
    float a = t < attack ? t / attack : sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
    if (v.age > v.held) a *= std::exp(-float(v.age - v.held) / (release * float(rate)));
    return a;
}

}  // namespace

float Instruments::Pitch(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

Instruments::Voice Instruments::Start(const Note& note, int rate) {
    Voice v;
    v.note = note;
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
        case Kind::Pad: tail = 4.0f; break;
        case Kind::Pluck: tail = 1.2f; break;
        case Kind::Bell: tail = 3.0f; break;
    }
    bool drum = note.kind <= Kind::Crash;
    v.rings = (drum ? 0 : v.held) + uint32_t(tail * float(rate));
    float angle = (std::clamp(note.pan, -1.0f, 1.0f) + 1) * kPi / 4;
    v.gainLeft = std::cos(angle) * 1.4142f;
    v.gainRight = std::sin(angle) * 1.4142f;
    v.noise ^= uint32_t(note.start * 7919.0f) * 2654435761u + uint32_t(note.frequency * 31.0f);
    if (!v.noise) v.noise = 1;
    return v;
}

bool Instruments::Render(Voice& v, float* out, int frames, float gain, int rate) {
    const float r = float(rate), g = gain * v.note.velocity, f0 = v.note.frequency;
    for (int i = 0; i < frames && v.age < v.rings; ++i, ++v.age) {
        const float t = float(v.age) / r;
        float left = 0, right = 0;
        switch (v.note.kind) {
            case Kind::Kick: {
                float f = 46 + 125 * std::exp(-t / 0.03f);
                v.phase[0] = Wrap(v.phase[0] + f / r);
                float s = kSine(v.phase[0]) * std::exp(-t / 0.26f) + 0.35f * Noise(v.noise) * std::exp(-t / 0.0015f);
                left = right = 0.95f * s;
                break;
            }
            case Kind::Snare: {
                v.phase[0] = Wrap(v.phase[0] + 185 / r);
                float n = Noise(v.noise);
                float lp = LowPass(n, Coefficient(5000, rate), 1.0f, v.low[0], v.band[0]);
                float s = 0.45f * kSine(v.phase[0]) * std::exp(-t / 0.045f) + 0.55f * (n - 0.6f * lp) * std::exp(-t / 0.12f);
                left = right = s;
                break;
            }
            case Kind::Hat:
            case Kind::OpenHat: {
                float n = Noise(v.noise);
                float lp = LowPass(n, Coefficient(6500, rate), 1.2f, v.low[0], v.band[0]);
                float decay = v.note.kind == Kind::Hat ? 0.028f : 0.16f;
                left = right = 0.32f * (n - lp) * std::exp(-t / decay);
                break;
            }
            case Kind::Clap: {
                float n = Noise(v.noise);
                LowPass(n, Coefficient(1400, rate), 0.5f, v.low[0], v.band[0]);
                float burst = t < 0.03f ? std::exp(-std::fmod(t, 0.01f) / 0.003f) : std::exp(-(t - 0.03f) / 0.1f);
                left = right = 0.9f * v.band[0] * burst;
                break;
            }
            case Kind::Crash: {
                float n = Noise(v.noise);
                float lp = LowPass(n, Coefficient(4500, rate), 1.0f, v.low[0], v.band[0]);
                left = right = 0.28f * (n - lp) * std::exp(-t / 0.8f);
                break;
            }
            case Kind::Bass: {
                float dt = f0 / r;
                v.phase[0] = Wrap(v.phase[0] + dt);
                float s = 0.65f * Saw(v.phase[0], dt) + 0.55f * kSine(v.phase[0]);
                float cutoff = 160 + 1500 * std::exp(-t / 0.11f) * v.note.velocity;
                s = LowPass(s, Coefficient(cutoff, rate), 0.7f, v.low[0], v.band[0]);
                left = right = 0.8f * s * Envelope(v, t, 0.004f, 0.25f, 0.75f, 0.06f, rate);
                break;
            }
            case Kind::Lead: {
                float vib = 1 + (t > 0.18f ? 0.004f * kSine(Wrap(t * 5.5f)) : 0.0f);
                float dt = f0 * vib / r;
                v.phase[0] = Wrap(v.phase[0] + dt * 1.0035f);
                v.phase[1] = Wrap(v.phase[1] + dt * 0.9965f);
                float s = 0.5f * (Saw(v.phase[0], dt) + Saw(v.phase[1], dt));
                float cutoff = 1100 + 2600 * std::exp(-t / 0.25f);
                s = LowPass(s, Coefficient(cutoff, rate), 0.9f, v.low[0], v.band[0]);
                left = right = 0.42f * s * Envelope(v, t, 0.01f, 0.3f, 0.8f, 0.18f, rate);
                break;
            }
            case Kind::Pad: {
                float dt = f0 / r;
                v.phase[0] = Wrap(v.phase[0] + dt * 0.9954f);
                v.phase[1] = Wrap(v.phase[1] + dt);
                v.phase[2] = Wrap(v.phase[2] + dt * 1.0046f);
                float a = Saw(v.phase[0], dt), b = Saw(v.phase[1], dt), c = Saw(v.phase[2], dt);
                float cutoff = Coefficient(800 + 250 * kSine(Wrap(t * 0.23f)), rate);
                float env = 0.2f * Envelope(v, t, 0.6f, 1.0f, 1.0f, 1.1f, rate);
                left = LowPass(a + 0.6f * b, cutoff, 1.0f, v.low[0], v.band[0]) * env;
                right = LowPass(c + 0.6f * b, cutoff, 1.0f, v.low[1], v.band[1]) * env;
                break;
            }
            case Kind::Pluck: {
                v.phase[0] = Wrap(v.phase[0] + f0 / r);
                float s = v.phase[0] < 0.3f ? 1.0f : -0.43f;
                float cutoff = 500 + 3200 * std::exp(-t / 0.07f);
                s = LowPass(s, Coefficient(cutoff, rate), 0.8f, v.low[0], v.band[0]);
                float env = std::exp(-t / 0.3f);
                if (v.age > v.held) env *= std::exp(-float(v.age - v.held) / (0.1f * r));
                left = right = 0.4f * s * env;
                break;
            }
            case Kind::Bell: {
                v.phase[1] = Wrap(v.phase[1] + 3.5f * f0 / r);
                float index = 2.2f * std::exp(-t / 0.35f);
                v.phase[0] = Wrap(v.phase[0] + f0 / r);
                float s = kSine(Wrap(v.phase[0] + index * kSine(v.phase[1]) / (2 * kPi)));
                left = right = 0.35f * s * std::exp(-t / 0.9f);
                break;
            }
        }
        out[2 * i] += left * v.gainLeft * g;
        out[2 * i + 1] += right * v.gainRight * g;
    }
    return v.age < v.rings;
}

}  // namespace frontend
