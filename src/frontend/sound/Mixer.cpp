#include "frontend/sound/Mixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace frontend {

Mixer::Mixer(int rate) : bank_(rate) {}

void Mixer::Play(const std::string& clip, float volume) {
    auto s = bank_.Find(clip);
    if (!s || volume <= 0.0f) return;
    std::lock_guard lock(mutex_);
    ++shots_;
    if (voices_.size() >= kMaxVoices) {
        // The oldest one-shot gives way.
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source == 0; });
        if (it == voices_.end()) return;
        voices_.erase(it);
    }
    voices_.push_back({s, 0, std::min(volume, 1.0f), false, 0});
}

void Mixer::BeginSources() {
    std::lock_guard lock(mutex_);
    for (auto& [k, kept] : kept_) kept = false;
}

void Mixer::KeepSource(uint64_t key, const std::string& clip, float volume, bool loop) {
    auto s = bank_.Find(clip);
    if (!s) return;
    std::lock_guard lock(mutex_);
    bool known = kept_.count(key) > 0;
    kept_[key] = true;
    auto it = std::find_if(voices_.begin(), voices_.end(), [key](const Voice& v) { return v.source == key; });
    if (it != voices_.end()) {
        it->volume = std::clamp(volume, 0.0f, 1.0f);
        return;
    }
    // A source that keeps playing starts its clip once (or loops it), not again every frame.
    if (known && !loop) return;
    if (voices_.size() >= kMaxVoices) return;
    voices_.push_back({s, 0, std::clamp(volume, 0.0f, 1.0f), loop, key});
}

void Mixer::EndSources() {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [this](const Voice& v) { return v.source && !kept_[v.source]; });
    std::erase_if(kept_, [](auto& kv) { return !kv.second; });
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    if (muted_) return;
    for (auto& v : voices_) {
        const auto& s = *v.samples;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            float x = s[v.position++] * v.volume;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size() && v.source == 0; });
    // Soft limit instead of hard clipping when many sounds pile up.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

size_t Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& v : voices_) n += v.loop || v.position < v.samples->size();
    return n;
}

bool Mixer::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Mixer::Feed(platform::Engine& e) {
    {
        std::lock_guard lock(mutex_);
        muted_ = !e.Focused();
    }
    // Sounds started while the game is in the background are dropped, not saved up for its return.
    auto shots = e.sounds.Take();
    if (e.Focused())
        for (auto& s : shots) Play(s.clip, s.volume);
    BeginSources();
    for (platform::Scene* sc : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : sc->Objects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
            for (auto& c : o->Components())
                if (auto* a = dynamic_cast<platform::AudioSource*>(c.get());
                    a && a->Enabled() && a->playing && !a->clip.empty())
                    KeepSource((uint64_t(a->Slot()) << 32) | a->Generation(), a->clip, a->volume, a->loop);
        }
    EndSources();
}

}  // namespace frontend
