#include "frontend/sound/SoundBank.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace frontend {

namespace {

constexpr float kTau = 6.28318530718f;

struct Noise {
    uint32_t s = 0x9e3779b9u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s) / 2147483648.0f - 1.0f;
    }
};

// A one-pole low-pass filter, `cutoff` in Hz.
struct LowPass {
    float y = 0;
    float Run(float x, float cutoff, float rate) {
        float a = 1.0f - std::exp(-kTau * cutoff / rate);
        y += a * (x - y);
        return y;
    }
};

SoundBank::Samples Make(float seconds, int rate, auto&& sample) {
    SoundBank::Samples out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = sample(float(i) / rate);
    // Short fades at both ends so that nothing clicks.
    size_t fade = std::min(out.size() / 4, size_t(rate / 500));
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / fade;
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    if (peak > 0.95f)
        for (float& v : out) v *= 0.95f / peak;
    return out;
}

// A tone whose frequency glides from f0 to f1 over `len` seconds; keeps its own phase.
struct Glide {
    float phase = 0;
    float Run(float t, float f0, float f1, float len, float rate) {
        float f = f0 + (f1 - f0) * std::min(1.0f, t / len);
        phase += kTau * f / rate;
        return std::sin(phase);
    }
};

}  // namespace

SoundBank::SoundBank(int rate) : rate_(rate) {
    const float r = float(rate);
    auto add = [&](const char* name, Samples s) { clips_[name] = std::make_shared<const Samples>(std::move(s)); };
    {
        Noise n;
        add("click", Make(0.03f, rate, [&](float t) {
            return 0.6f * std::sin(kTau * 1800 * t) * std::exp(-t / 0.005f) + 0.2f * n.Next() * std::exp(-t / 0.002f);
        }));
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("punch", Make(0.2f, rate, [&](float t) {
            return 0.9f * g.Run(t, 170, 55, 0.12f, r) * std::exp(-t / 0.05f) +
                   0.8f * lp.Run(n.Next(), 2500, r) * std::exp(-t / 0.018f);
        }));
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("kick", Make(0.3f, rate, [&](float t) {
            float whoosh = lp.Run(n.Next(), 600 + 4000 * std::min(1.0f, t / 0.1f), r) * std::sin(std::min(1.0f, t / 0.1f) * 3.1416f);
            float thump = t < 0.08f ? 0.0f : g.Run(t - 0.08f, 120, 45, 0.15f, r) * std::exp(-(t - 0.08f) / 0.06f);
            return 0.5f * whoosh + 0.9f * thump;
        }));
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("fireball", Make(0.75f, rate, [&](float t) {
            float sweep = t < 0.25f ? t / 0.25f : 1.0f - (t - 0.25f) / 0.5f;
            float roar = lp.Run(n.Next(), 300 + 3000 * sweep, r);
            float crackle = (n.Next() > 0.985f ? n.Next() : 0.0f) * std::exp(-t / 0.4f);
            return (0.8f * roar + 0.3f * g.Run(t, 90, 60, 0.75f, r) * sweep) * std::min(1.0f, t / 0.05f) * (1 - t / 0.75f) + 0.6f * crackle;
        }));
    }
    {
        Noise n;
        LowPass lp, lp2;
        add("storm", Make(1.6f, rate, [&](float t) {
            float rumble = lp.Run(n.Next(), 160, r) * (0.7f + 0.3f * std::sin(kTau * 3 * t)) * 3.0f;
            float crack = t > 0.08f ? lp2.Run(n.Next(), 3000, r) * std::exp(-(t - 0.08f) / 0.12f) : 0.0f;
            return (rumble * std::min(1.0f, t / 0.2f) * (1 - t / 1.6f) + crack) * 0.8f;
        }));
    }
    {
        Noise n;
        add("hit", Make(0.15f, rate, [&](float t) {
            float tone = std::sin(kTau * 220 * t) > 0 ? 0.4f : -0.4f;
            return (tone * std::exp(-t / 0.04f) + 0.7f * n.Next() * std::exp(-t / 0.015f)) * 0.9f;
        }));
    }
    {
        add("death", Make(0.9f, rate, [&, phase = 0.0f](float t) mutable {
            float f = 440 * std::pow(90.0f / 440.0f, t / 0.9f) * (1 + 0.03f * std::sin(kTau * 7 * t));
            phase += kTau * f / r;
            float saw = std::fmod(phase / kTau, 1.0f) * 2 - 1;
            return 0.45f * saw * (1 - t / 0.9f);
        }));
    }
    {
        add("award", Make(0.95f, rate, [&](float t) {
            const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
            float v = 0;
            for (int k = 0; k < 4; ++k) {
                float s = t - k * 0.12f;
                if (s < 0) continue;
                float env = std::exp(-s / 0.25f);
                v += env * (std::sin(kTau * notes[k] * s) + 0.3f * std::sin(kTau * 2 * notes[k] * s));
            }
            return 0.3f * v;
        }));
    }
    {
        // Four chords of two seconds each, looping: C, A minor, F, G.
        const float chords[4][3] = {{261.63f, 329.63f, 392.0f}, {220.0f, 261.63f, 329.63f},
                                    {174.61f, 220.0f, 261.63f}, {196.0f, 246.94f, 293.66f}};
        add("music", Make(8.0f, rate, [&](float t) {
            int c = std::min(3, int(t / 2.0f));
            float s = t - c * 2.0f;
            float env = std::min(1.0f, s / 0.4f) * std::min(1.0f, (2.0f - s) / 0.4f);
            float v = 0;
            for (float f : chords[c]) v += std::sin(kTau * f * t) + 0.2f * std::sin(kTau * f * 0.5f * t);
            float beat = std::fmod(t, 0.5f);
            v += 0.8f * std::sin(kTau * chords[c][0] * 0.25f * t) * std::exp(-beat / 0.15f);
            return 0.09f * v * env;
        }));
    }
}

std::shared_ptr<const SoundBank::Samples> SoundBank::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : clips_) out.push_back(k);
    return out;
}

}  // namespace frontend
