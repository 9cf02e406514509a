#include "frontend/sound/Mixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"

namespace frontend {

namespace {
// The buses' own levels: the tracks and the effects are made near full scale, and together they would
// lean on the limiter all the time.
constexpr float kEffectsLevel = 0.8f;
constexpr float kMusicLevel = 0.75f;
constexpr float kMusicFadeSeconds = 0.4f;
// How much an effect shot may differ from the next: pitch and loudness either way, and a start delay.
constexpr float kPitchSpread = 0.045f;
constexpr float kGainSpread = 0.12f;
constexpr float kLongestDelay = 0.012f;
}  // namespace

Mixer::Mixer(int rate) : bank_(rate) {
    // The scores are written here, where the mixer is made (beside the window's opening), not on the first
    // frame that plays one.
    MusicTracks::Names();
}

float Mixer::NextRandom() {
    // splitmix64: small, and its own stream, so the game's generator is not drawn on by the sound.
    uint64_t z = (random_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return float(z >> 40) / float(1ull << 23) - 1.0f;
}

void Mixer::Seed(uint64_t seed) {
    std::lock_guard lock(mutex_);
    random_ = seed * 0x2545f4914f6cdd1dull + 0x853c49e6748fea9bull;
}

void Mixer::Play(const std::string& clip) {
    auto s = bank_.Find(clip);
    if (!s) return;
    std::lock_guard lock(mutex_);
    ++shots_;
    if (voices_.size() >= kMaxVoices) {
        // The oldest one-shot gives way.
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source == 0; });
        if (it == voices_.end()) return;
        voices_.erase(it);
    }
    Voice v{s};
    v.rate = 1.0f + kPitchSpread * NextRandom();
    v.gain = 1.0f + kGainSpread * NextRandom();
    v.position = -double((NextRandom() + 1.0f) * 0.5f * kLongestDelay * float(bank_.SampleRate()));
    voices_.push_back(v);
}

void Mixer::BeginSources() {
    std::lock_guard lock(mutex_);
    for (auto& [k, kept] : kept_) kept = false;
    claim_.reset();
    ++feeds_;
}

void Mixer::KeepSource(uint64_t key, const std::string& clip, bool loop, float pitch) {
    if (const MusicTracks::Track* track = MusicTracks::Find(clip)) {
        std::lock_guard lock(mutex_);
        kept_[key] = true;
        uint64_t since = musicSources_.try_emplace(key, feeds_).first->second;
        // The newest source holds the bus; of two that started together, the later one in the scene.
        if (!claim_ || since >= claim_->since) claim_ = Claim{key, since, track->name};
        return;
    }
    auto s = bank_.Find(clip);
    if (!s) return;
    std::lock_guard lock(mutex_);
    bool known = kept_.count(key) > 0;
    kept_[key] = true;
    float rate = std::clamp(pitch, 0.25f, 4.0f);
    auto it = std::find_if(voices_.begin(), voices_.end(), [key](const Voice& v) { return v.source == key; });
    if (it != voices_.end()) {
        it->rate = rate;
        return;
    }
    // A source that keeps playing starts its clip once (or loops it), not again every frame.
    if (known && !loop) return;
    if (voices_.size() >= kMaxVoices) return;
    Voice v{s};
    v.rate = rate;
    v.loop = loop;
    v.source = key;
    voices_.push_back(v);
}

void Mixer::EndSources() {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [this](const Voice& v) { return v.source && !kept_[v.source]; });
    std::erase_if(musicSources_, [this](auto& kv) { return !kept_[kv.first]; });
    std::erase_if(kept_, [](auto& kv) { return !kv.second; });
    Music* holding = music_.empty() || music_.back().leaving ? nullptr : &music_.back();
    if (holding && claim_ && holding->source == claim_->key) return;
    if (holding && claim_ && holding->track->name == claim_->track) {
        // Another source with the same track (the menu's screens): the music plays on where it was.
        holding->source = claim_->key;
        return;
    }
    for (auto& m : music_) m.leaving = true;
    if (claim_)
        if (const MusicTracks::Track* track = MusicTracks::Find(claim_->track)) {
            Music m;
            m.track = track;
            m.sequencer = std::make_unique<Sequencer>(*track, bank_.SampleRate());
            m.source = claim_->key;
            music_.push_back(std::move(m));
        }
}

void Mixer::SetLevels(float master, float music) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(master, 0.0f, 1.0f);
    music_level_ = std::clamp(music, 0.0f, 1.0f);
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool Mixer::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

std::string Mixer::MusicTrack() const {
    std::lock_guard lock(mutex_);
    if (music_.empty() || music_.back().leaving) return "";
    return music_.back().track->name;
}

void Mixer::MixEffects(float* out, int frames) {
    for (auto& v : voices_) {
        const auto& s = *v.samples;
        const double end = double(s.size());
        const float g = v.gain * kEffectsLevel;
        for (int i = 0; i < frames; ++i) {
            if (v.position < 0) {
                v.position = std::min(0.0, v.position + 1.0);
                continue;
            }
            if (v.position >= end - 1) {
                if (!v.loop) {
                    v.position = end;
                    break;
                }
                v.position -= end - 1;
            }
            size_t k = size_t(v.position);
            float f = float(v.position - double(k));
            float x = (s[k] + (s[k + 1] - s[k]) * f) * g;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            v.position += v.rate;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.source == 0 && v.position >= double(v.samples->size()); });
}

void Mixer::MixMusic(float* out, int frames) {
    const float fadeStep = 1.0f / (kMusicFadeSeconds * float(bank_.SampleRate()));
    for (auto& m : music_) {
        if (!m.sequencer) continue;
        std::fill(musicBuffer_.begin(), musicBuffer_.begin() + 2 * frames, 0.0f);
        if (!m.sequencer->Render(musicBuffer_.data(), frames, 1.0f)) m.sequencer.reset();  // a sting has ended
        for (int i = 0; i < frames; ++i) {
            if (m.leaving) m.fade = std::max(0.0f, m.fade - fadeStep);
            out[2 * i] += musicBuffer_[2 * i] * m.fade;
            out[2 * i + 1] += musicBuffer_[2 * i + 1] * m.fade;
        }
    }
    // An ended sting keeps the bus (silent) while its source plays; a faded track goes.
    std::erase_if(music_, [](const Music& m) { return m.leaving && (m.fade <= 0.0f || !m.sequencer); });
}

void Mixer::Limit(float* out, int frames) {
    const float rate = float(bank_.SampleRate());
    const float release = std::exp(-1.0f / (0.08f * rate));
    for (int i = 0; i < frames; ++i) {
        float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        // Down at once to what this sample needs, back up over some 80 ms: no sample passes the ceiling, and
        // the gain moves too slowly to be heard as distortion except on the sharpest attacks.
        float need = peak * limiterGain_ > kCeiling ? kCeiling / peak : 1.0f;
        limiterGain_ = std::min(need, 1.0f - (1.0f - limiterGain_) * release);
        out[2 * i] = std::clamp(out[2 * i] * limiterGain_, -kCeiling, kCeiling);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * limiterGain_, -kCeiling, kCeiling);
    }
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    if (muted_) return;
    const size_t n = size_t(frames) * 2;
    if (effects_.size() < n) {
        effects_.resize(n);
        musicBuffer_.resize(n);
    }
    std::fill(effects_.begin(), effects_.begin() + long(n), 0.0f);
    MixEffects(effects_.data(), frames);
    MixMusic(out, frames);  // the music bus is summed straight into the output, then scaled below

    const float rate = float(bank_.SampleRate());
    const float glide = 1.0f - std::exp(-1.0f / (0.02f * rate));
    const float envelopeFall = std::exp(-1.0f / (0.25f * rate));
    const float duckDown = 1.0f - std::exp(-1.0f / (0.02f * rate)), duckUp = 1.0f - std::exp(-1.0f / (0.4f * rate));
    for (int i = 0; i < frames; ++i) {
        masterNow_ += (master_ - masterNow_) * glide;
        musicNow_ += (music_level_ - musicNow_) * glide;
        float e = std::max(std::fabs(effects_[2 * i]), std::fabs(effects_[2 * i + 1]));
        effectsEnvelope_ = std::max(e, effectsEnvelope_ * envelopeFall);
        // Loud effects push the music down, up to about 7 dB, and it comes back over some 0.4 s.
        float target = 1.0f / (1.0f + 2.0f * std::max(0.0f, effectsEnvelope_ - 0.12f));
        target = std::max(target, 0.45f);
        duck_ += (target - duck_) * (target < duck_ ? duckDown : duckUp);
        float m = kMusicLevel * musicNow_ * duck_;
        out[2 * i] = (out[2 * i] * m + effects_[2 * i]) * masterNow_;
        out[2 * i + 1] = (out[2 * i + 1] * m + effects_[2 * i + 1]) * masterNow_;
    }
    Limit(out, frames);
}

size_t Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& v : voices_) n += v.loop || v.position < double(v.samples->size());
    for (auto& m : music_) n += m.sequencer && !m.leaving;
    return n;
}

void Mixer::Feed(platform::Engine& e) {
    const platform::Ads& ads = platform::Ads::Of(e);
    bool away = !e.Focused() || ads.interstitialOpen || ads.rewardedOpen;
    SetMuted(away);
    SetLevels(e.sounds.volume, e.sounds.music);
    // Sounds started while the game is away or under an ad are dropped, not saved up for its return.
    auto shots = e.sounds.Take();
    if (!away)
        for (auto& s : shots) Play(s.clip);
    BeginSources();
    for (platform::Scene* sc : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : sc->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            for (auto& c : o->Components())
                if (auto* a = dynamic_cast<platform::AudioSource*>(c.get());
                    a && a->Enabled() && a->playing && !a->clip.empty())
                    KeepSource((uint64_t(a->Slot()) << 32) | a->Generation(), a->clip, a->loop, a->pitch);
        }
    EndSources();
}

}  // namespace frontend
