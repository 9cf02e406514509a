/*
 * Builds every clip in the constructor by running a small formula once per sample, in time order,
 * and stores the result under its name. The formulas mix sines, noise and filters from the helpers
 * below; Make or MakeLoop then scales the whole clip to its own peak, so the weights inside a
 * formula set only the balance between its parts. Helpers carry state from sample to sample, so
 * each sound has its own set, declared in its own block. After construction the clips are only
 * looked up.
 */
#include "frontend/sound/SoundBank.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace frontend {

namespace {

constexpr float kTau = 6.28318530718f;

// A xorshift generator: the state starts non-zero and so can never become zero, where it would
// stick. Every instance starts from the same seed, so a sound draws the same noise on each run.
struct Noise {
    uint32_t s = 0x9e3779b9u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit state onto -1..1: 0x80000000 gives 0.
        return float(s) / 2147483648.0f - 1.0f;
    }
};

// A one-pole low-pass filter, `cutoff` in Hz.
struct LowPass {
    float y = 0;
    float Run(float x, float cutoff, float rate) {
        // The share of the gap to the input closed in one sample: 2500 Hz at 44100 gives about
        // 0.30. It is worked out afresh on each call, so a caller may sweep the cutoff.
        float a = 1.0f - std::exp(-kTau * cutoff / rate);
        y += a * (x - y);
        return y;
    }
};

// A resonant band-pass (state-variable filter) around `centre` Hz.
struct BandPass {
    float low = 0, band = 0;
    float Run(float x, float centre, float damping, float rate) {
        // The cap keeps the filter stable at high centres; at 44100 it takes hold near 6.9 kHz. A
        // smaller damping gives a narrower, more ringing band.
        float f = std::min(0.95f, 2 * std::sin(3.14159265f * centre / rate));
        low += f * band;
        float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

// A tone whose frequency glides from f0 to f1 over `len` seconds; keeps its own phase.
struct Glide {
    float phase = 0;
    float Run(float t, float f0, float f1, float len, float rate) {
        float f = f0 + (f1 - f0) * std::min(1.0f, t / len);
        // Adding up the phase step by step keeps the wave continuous while the frequency moves;
        // sin(kTau * f * t) with a changing f would sweep too far. After `len` the tone holds f1.
        phase += kTau * f / rate;
        if (phase > kTau) phase -= kTau;
        return std::sin(phase);
    }
};

// Both factors run from t = 0, so the decay is already at work during the attack. The attack must
// be above zero, or t = 0 would divide zero by zero.
float Envelope(float t, float attack, float decay) { return std::min(1.0f, t / attack) * std::exp(-t / decay); }

// A one-shot of `seconds`, its peak brought to `level`, with short fades at both ends so that nothing clicks.
SoundBank::Samples Make(float seconds, int rate, float level, auto&& sample) {
    SoundBank::Samples out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) out[i] = sample(float(i) / rate);
    // 2 ms at each end (88 samples at 44100), but never more than a quarter of the clip, so that
    // the two fades cannot overlap.
    size_t fade = std::min(out.size() / 4, size_t(rate / 500));
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / fade;
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
    // Measured after the fades, so that the finished clip really reaches `level`. A silent clip is
    // left as it is rather than divided by zero.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : out) v *= level / peak;
    return out;
}

// A loop: its parts repeat within its length, so it joins itself without a fade; the last sample repeats
// the first so that the mixer's interpolation crosses the join smoothly.
SoundBank::Samples MakeLoop(float seconds, int rate, float level, auto&& sample) {
    // One sample beyond the loop's length, for the repeated first one: half a second at 44100
    // makes 22051.
    SoundBank::Samples out(size_t(seconds * rate) + 1);
    for (size_t i = 0; i + 1 < out.size(); ++i) out[i] = sample(float(i) / rate);
    out.back() = out.front();
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : out) v *= level / peak;
    return out;
}

}  // namespace

SoundBank::SoundBank(int rate) : rate_(rate) {
    const float r = float(rate);
    // The formulas capture their generators and filters by reference, which holds because Make has
    // finished with them before the block ends.
    auto add = [&](const char* name, Samples s) { clips_[name] = std::make_shared<const Samples>(std::move(s)); };
    // Shares the samples of an existing clip instead of copying them. at() throws for an unknown
    // name, so the aliases must come after the clips they point to.
    auto alias = [&](const char* name, const char* of) { clips_[name] = clips_.at(of); };

    // The screens.
    {
        Noise n;
        add("click", Make(0.04f, rate, 0.5f, [&](float t) {
            return std::sin(kTau * 1800 * t) * std::exp(-t / 0.006f) + 0.3f * n.Next() * std::exp(-t / 0.002f);
        }));
    }
    {
        Glide a, b;
        add("purchase", Make(0.7f, rate, 0.6f, [&](float t) {
            // A register's two bright notes and a shimmer over them.
            float first = a.Run(t, 1318.5f, 1318.5f, 1, r) * Envelope(t, 0.002f, 0.12f);
            float s = t - 0.09f;
            // The second note waits 0.09 s; its Glide is not run before that, so it starts at
            // phase zero.
            float second = s > 0 ? b.Run(s, 1760, 1760, 1, r) * Envelope(s, 0.002f, 0.3f) : 0.0f;
            // Multiplying by the 7 Hz sine makes the 3520 Hz tone swell and fade 14 times a
            // second.
            float shimmer = s > 0 ? 0.25f * std::sin(kTau * 3520 * t) * std::sin(kTau * 7 * t) * std::exp(-s / 0.25f) : 0.0f;
            return first + second + shimmer;
        }));
    }
    add("refused", Make(0.34f, rate, 0.45f, [&](float t) {
        // Two short low buzzes: no.
        bool on = t < 0.12f || (t > 0.18f && t < 0.3f);
        // The sign of a sine makes a square wave, harsher than the sine itself.
        float sq = std::sin(kTau * 165 * t) > 0 ? 1.0f : -1.0f;
        return on ? 0.6f * sq + 0.4f * std::sin(kTau * 110 * t) : 0.0f;
    }));
    {
        // Coins falling into the purse: short high pings at scattered moments.
        const float at[7] = {0.0f, 0.07f, 0.13f, 0.22f, 0.28f, 0.37f, 0.46f};
        const float pitch[7] = {2637, 3136, 2793, 3520, 2960, 3322, 3951};
        add("cash", Make(0.85f, rate, 0.55f, [&](float t) {
            float v = 0;
            for (int k = 0; k < 7; ++k) {
                float s = t - at[k];
                if (s < 0) continue;
                float env = std::exp(-s / 0.07f);
                // Each ping counts time from its own start, so it enters at a zero of the sine.
                // The partial at 2.76 times the pitch is not a harmonic, which gives the metallic
                // ring.
                v += env * (std::sin(kTau * pitch[k] * s) + 0.4f * std::sin(kTau * pitch[k] * 2.76f * s));
            }
            return v;
        }));
    }
    {
        // The countdown's last seconds: a dry woodblock.
        BandPass bp;
        Noise n;
        add("tick", Make(0.07f, rate, 0.5f, [&](float t) {
            return std::sin(kTau * 1150 * t) * std::exp(-t / 0.012f) + bp.Run(n.Next(), 2400, 0.3f, r) * 0.5f * std::exp(-t / 0.004f);
        }));
    }
    {
        const float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
        add("level-won", Make(1.1f, rate, 0.55f, [&](float t) {
            float v = 0;
            for (int k = 0; k < 4; ++k) {
                // The notes enter at 0, 0.09, 0.18 and 0.27 s and overlap as they die away.
                float s = t - k * 0.09f;
                if (s < 0) continue;
                v += std::exp(-s / 0.35f) * (std::sin(kTau * notes[k] * s) + 0.3f * std::sin(kTau * 2 * notes[k] * s));
            }
            return v;
        }));
    }
    // The phase lives in the lambda, which Make takes by reference and calls again and again, so
    // it carries on from sample to sample.
    add("level-lost", Make(1.3f, rate, 0.55f, [&, phase = 0.0f](float t) mutable {
        // A falling "wah-wah": two slides down, the second longer.
        float f = t < 0.45f ? 330 - 60 * t / 0.45f : 262 - 120 * std::min(1.0f, (t - 0.45f) / 0.8f);
        phase += kTau * f / r;
        float wah = 0.5f + 0.5f * std::sin(kTau * (t < 0.45f ? 2.2f : 1.2f) * t);
        // The fraction of the current cycle, stretched to -1..1, is a sawtooth; fmod does the
        // wrapping, so the phase may keep growing.
        float saw = std::fmod(phase / kTau, 1.0f) * 2 - 1;
        // The first slide fades to nothing between 0.4 and 0.45 s and the second rises from
        // nothing, which hides the jump in pitch and wah speed between them.
        float env = t < 0.45f ? std::min(1.0f, t / 0.02f) * (t < 0.4f ? 1.0f : (0.45f - t) / 0.05f)
                              : std::min(1.0f, (t - 0.45f) / 0.02f) * std::exp(-(t - 0.45f) / 0.5f);
        return saw * (0.3f + 0.7f * wah) * std::max(0.0f, env);
    }));

    // The hero's moves.
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("punch", Make(0.2f, rate, 0.8f, [&](float t) {
            return 0.9f * g.Run(t, 170, 55, 0.12f, r) * std::exp(-t / 0.05f) + 0.8f * lp.Run(n.Next(), 2500, r) * std::exp(-t / 0.018f);
        }));
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("kick", Make(0.32f, rate, 0.85f, [&](float t) {
            // The filter opens from 600 to 4600 Hz in 0.1 s while half a sine swells and closes
            // the whoosh in the same time.
            float whoosh = lp.Run(n.Next(), 600 + 4000 * std::min(1.0f, t / 0.1f), r) * std::sin(std::min(1.0f, t / 0.1f) * 3.1416f);
            // The blow lands at 0.08 s, under the tail of the whoosh; the glide is given time from
            // that moment so that it starts at its full 120 Hz.
            float thump = t < 0.08f ? 0.0f : g.Run(t - 0.08f, 120, 45, 0.15f, r) * std::exp(-(t - 0.08f) / 0.06f);
            return 0.5f * whoosh + 0.9f * thump;
        }));
    }
    {
        // The fireball gathering in the hands for the 0.9 s before it leaves them: a rising hum and hiss.
        Noise n;
        BandPass bp;
        Glide g, g2;
        add("fireball-charge", Make(0.9f, rate, 0.5f, [&](float t) {
            float rise = t / 0.9f;
            // Squaring `rise` keeps most of the sweep for the end: halfway through, the centre is
            // only 1050 Hz of the way from 400 to 3000.
            float hiss = bp.Run(n.Next(), 400 + 2600 * rise * rise, 0.6f, r);
            // The second voice runs slightly sharp of an octave above the first (221 against 220
            // Hz), so the two drift against each other.
            float hum = g.Run(t, 110, 330, 0.9f, r) + 0.5f * g2.Run(t, 221, 662, 0.9f, r);
            return (0.7f * hiss + 0.35f * hum * (0.6f + 0.4f * std::sin(kTau * 12 * t))) * std::min(1.0f, t / 0.1f) * (0.4f + 0.6f * rise);
        }));
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("fireball-release", Make(0.6f, rate, 0.85f, [&](float t) {
            // Up to 1 at 0.1 s and back to 0 at 0.6 s; it moves the roar's cutoff from 500 to 4500
            // Hz and back and also sets the tone's loudness.
            float sweep = t < 0.1f ? t / 0.1f : 1.0f - (t - 0.1f) / 0.5f;
            float roar = lp.Run(n.Next(), 500 + 4000 * sweep, r);
            return (1.2f * roar + 0.5f * g.Run(t, 200, 70, 0.5f, r) * sweep) * std::min(1.0f, t / 0.02f) * std::max(0.0f, 1 - t / 0.6f);
        }));
    }
    {
        Noise n;
        LowPass lp, lp2;
        Glide g;
        add("fireball-impact", Make(0.8f, rate, 0.95f, [&](float t) {
            float boom = g.Run(t, 90, 35, 0.4f, r) * std::exp(-t / 0.18f);
            float blast = lp.Run(n.Next(), 300 + 3500 * std::exp(-t / 0.08f), r) * std::exp(-t / 0.25f) * 2.0f;
            // About 1.5% of the samples pass the 0.97 threshold; each of those takes a second draw
            // for its height and sign, and the rest are silent, which leaves separate pops instead
            // of a hiss.
            float crackle = lp2.Run(n.Next() > 0.97f ? n.Next() * 4 : 0.0f, 5000, r) * std::exp(-t / 0.3f);
            return boom + blast + crackle;
        }));
    }
    {
        Noise n;
        LowPass lp, lp2;
        BandPass wind;
        add("storm", Make(1.6f, rate, 0.85f, [&](float t) {
            // So low a cutoff removes most of the noise's strength, hence the factor of 3.
            float rumble = lp.Run(n.Next(), 160, r) * (0.7f + 0.3f * std::sin(kTau * 3 * t)) * 3.0f;
            float whistle = wind.Run(n.Next(), 700 + 500 * std::sin(kTau * 0.9f * t), 0.08f, r) * 0.6f;
            float crack = t > 0.08f ? lp2.Run(n.Next(), 3000, r) * std::exp(-(t - 0.08f) / 0.12f) : 0.0f;
            // The crack is added outside the slow fade in and out, so it strikes at full force at
            // 0.08 s.
            return (rumble + whistle) * std::min(1.0f, t / 0.2f) * (1 - t / 1.6f) + crack;
        }));
    }
    {
        Noise n;
        BandPass bp;
        Glide g;
        add("speed-on", Make(0.55f, rate, 0.6f, [&](float t) {
            // The band of air climbs from 500 to 4000 Hz along with the tone; "speed-off" runs
            // both downwards and starts more sharply.
            float air = bp.Run(n.Next(), 500 + 3500 * t / 0.55f, 0.4f, r);
            return (air + 0.4f * g.Run(t, 220, 1320, 0.45f, r)) * Envelope(t, 0.08f, 0.3f);
        }));
    }
    {
        Noise n;
        BandPass bp;
        Glide g;
        add("speed-off", Make(0.45f, rate, 0.5f, [&](float t) {
            float air = bp.Run(n.Next(), 3000 - 2500 * t / 0.45f, 0.4f, r);
            return (air + 0.4f * g.Run(t, 1100, 180, 0.4f, r)) * Envelope(t, 0.01f, 0.18f);
        }));
    }
    {
        Noise n;
        Glide g;
        add("hero-struck", Make(0.28f, rate, 0.85f, [&](float t) {
            // A blow on the hero: a dull thud and a short grunt-like buzz under it.
            float thud = g.Run(t, 130, 60, 0.12f, r) * std::exp(-t / 0.06f);
            // The threshold of 0.2 rather than 0 leaves the pulse high for about 44% of its cycle,
            // a rougher tone than an even square.
            float buzz = (std::sin(kTau * 150 * t) > 0.2f ? 0.5f : -0.5f) * Envelope(t, 0.01f, 0.07f);
            return thud + buzz + 0.5f * n.Next() * std::exp(-t / 0.012f);
        }));
    }

    // The enemies: each kind its own blow and its own fall.
    {
        Noise n;
        BandPass bp;
        add("thug-struck", Make(0.16f, rate, 0.8f, [&](float t) {
            return bp.Run(n.Next(), 1500, 0.5f, r) * 1.5f * std::exp(-t / 0.02f) + 0.7f * std::sin(kTau * 260 * t) * std::exp(-t / 0.04f);
        }));
    }
    add("thug-down", Make(0.75f, rate, 0.6f, [&, phase = 0.0f](float t) mutable {
        // A fall by equal ratios, which the ear hears as steady: 440 Hz at the start, 220 halfway,
        // 110 at the end, with a 3% wobble seven times a second.
        float f = 440 * std::pow(110.0f / 440.0f, t / 0.75f) * (1 + 0.03f * std::sin(kTau * 7 * t));
        phase += kTau * f / r;
        float saw = std::fmod(phase / kTau, 1.0f) * 2 - 1;
        return saw * (1 - t / 0.75f);
    }));
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("stoneman-struck", Make(0.32f, rate, 0.85f, [&](float t) {
            // Stone: a deep knock and gritty crackle.
            float knock = g.Run(t, 95, 70, 0.2f, r) * std::exp(-t / 0.09f);
            // Sparse noise as in "fireball-impact", but denser: about 5% of the samples carry a
            // grain.
            float grit = lp.Run(n.Next() > 0.9f ? n.Next() * 3 : 0.0f, 4000, r) * std::exp(-t / 0.1f);
            return knock + grit;
        }));
    }
    {
        Noise n;
        LowPass lp;
        add("stoneman-down", Make(1.1f, rate, 0.75f, [&](float t) {
            // Rubble falling: low noise in bursts, settling.
            float bursts = 0.5f + 0.5f * std::sin(kTau * (9 - 5 * t) * t);
            return lp.Run(n.Next(), 900 - 600 * t, r) * 3.0f * bursts * Envelope(t, 0.02f, 0.45f);
        }));
    }
    {
        Noise n;
        add("superhero-struck", Make(0.45f, rate, 0.7f, [&](float t) {
            // A clang on armour: inharmonic partials ringing.
            float v = std::sin(kTau * 523 * t) * std::exp(-t / 0.15f) + 0.6f * std::sin(kTau * 1381 * t) * std::exp(-t / 0.1f) +
                      0.4f * std::sin(kTau * 2213 * t) * std::exp(-t / 0.06f);
            return v + 0.5f * n.Next() * std::exp(-t / 0.008f);
        }));
    }
    add("superhero-down", Make(0.85f, rate, 0.6f, [&, carrier = 0.0f, mod = 0.0f](float t) mutable {
        // The power going out of a superhero: a falling zap.
        float f = 1200 * std::pow(100.0f / 1200.0f, t / 0.85f);
        // The modulator keeps 1.5 times the carrier's frequency all the way down, so the character
        // of the tone holds while its pitch falls.
        mod += kTau * f * 1.5f / r;
        carrier += kTau * f / r;
        // The modulation depth starts at 3 and decays, so the zap begins buzzing and ends nearly
        // as a pure sine.
        return std::sin(carrier + 3 * std::exp(-t / 0.4f) * std::sin(mod)) * (1 - t / 0.85f);
    }));

    // The car.
    {
        // The engine at its idle speed (the source's pitch raises it with the car's): firing pulses over a
        // low hum, every part a whole number of cycles in the loop's half second.
        Noise n;
        // One random value for each sample of the loop; t stays below 0.5 s, so the index into it
        // stays inside.
        std::vector<float> grain(size_t(r * 0.5f) + 1);
        for (float& g : grain) g = n.Next();
        add("engine", MakeLoop(0.5f, rate, 0.45f, [&](float t) {
            // The sixth power narrows the sine into pulses: 1 at the top, about 0.016 midway. The
            // loop holds 20 of them, and 20, 40 and 60 cycles of the hum's parts.
            float firing = std::pow(0.5f + 0.5f * std::sin(kTau * 40 * t), 6.0f);
            float hum = std::sin(kTau * 40 * t) + 0.5f * std::sin(kTau * 80 * t) + 0.25f * std::sin(kTau * 120 * t);
            return 0.6f * hum + 0.8f * firing + 0.15f * grain[size_t(t * r)] * firing;
        }));
    }
    {
        Noise n;
        BandPass bp;
        add("scrape", Make(0.5f, rate, 0.6f, [&](float t) {
            // The product of two unrelated slow sines gives an uneven judder between 0.2 and 1.
            float rough = 0.6f + 0.4f * std::sin(kTau * 31 * t) * std::sin(kTau * 17 * t);
            return bp.Run(n.Next(), 2200 + 800 * std::sin(kTau * 5 * t), 0.2f, r) * rough * Envelope(t, 0.02f, 0.25f);
        }));
    }
    {
        Noise n;
        LowPass lp;
        Glide g;
        add("crash", Make(1.3f, rate, 0.95f, [&](float t) {
            float boom = g.Run(t, 70, 30, 0.5f, r) * std::exp(-t / 0.25f) * 1.2f;
            float smash = lp.Run(n.Next(), 6000 * std::exp(-t / 0.3f) + 200, r) * 2.5f * std::exp(-t / 0.35f);
            float clatter = 0;
            for (int k = 0; k < 5; ++k) {
                // Five pieces land at 0.15, 0.28, 0.41, 0.54 and 0.67 s, each 370 Hz higher than
                // the one before.
                float s = t - 0.15f - 0.13f * k;
                if (s > 0) clatter += std::sin(kTau * (900 + 370 * k) * s) * std::exp(-s / 0.05f) * 0.4f;
            }
            return boom + smash + clatter;
        }));
    }

    // The names the scenes used before each event had its own sound.
    alias("fireball", "fireball-release");
    alias("hit", "thug-struck");
    alias("death", "thug-down");
    alias("award", "level-won");
}

// The caller shares ownership, so a clip it holds outlives the bank.
std::shared_ptr<const SoundBank::Samples> SoundBank::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// In alphabetical order, as the map keeps its keys.
std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : clips_) out.push_back(k);
    return out;
}

}  // namespace frontend
