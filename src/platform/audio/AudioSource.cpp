#include "platform/audio/AudioSource.hpp"

namespace platform {

namespace {
long long g_shots = 0;
}

std::vector<AudioSource::Shot>& AudioSource::Shots() {
    static std::vector<Shot> shots;
    return shots;
}

long long AudioSource::ShotCount() { return g_shots; }

void AudioSource::PlayOneShot(const std::string& clipName) {
    ++g_shots;
    auto& s = Shots();
    if (s.size() >= 256) s.erase(s.begin());
    s.push_back({clipName, volume});
}

void AudioSource::Describe(Describer<AudioSource>& d) {
    d.Field("volume", &AudioSource::volume).Field("clip", &AudioSource::clip).Field("loop", &AudioSource::loop)
        .Field("playing", &AudioSource::playing);
}

STREAK_COMPONENT(AudioSource);

}  // namespace platform
