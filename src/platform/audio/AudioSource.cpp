/*
 * Posts one-shots with the volume the source has at that moment, so later changes leave them
 * alone, and describes the source's fields by name.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

void AudioSource::PlayOneShot(const std::string& clipName) { GetEngine().sounds.Post(clipName, volume); }

void AudioSource::Describe(Describer<AudioSource>& d) {
    d.Field("volume", &AudioSource::volume).Field("clip", &AudioSource::clip).Field("loop", &AudioSource::loop)
        .Field("playing", &AudioSource::playing).Field("pitch", &AudioSource::pitch);
}

STREAK_COMPONENT(AudioSource);

}  // namespace platform
