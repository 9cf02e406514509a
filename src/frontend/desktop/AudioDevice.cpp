#include "frontend/desktop/AudioDevice.hpp"

namespace frontend {

namespace {
constexpr int kRate = 44100;
}

AudioDevice::AudioDevice() : mixer_(std::make_unique<Mixer>(kRate)) {}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) return false;
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Callback(void* self, Uint8* stream, int len) {
    auto* dev = static_cast<AudioDevice*>(self);
    dev->mixer_->Mix(reinterpret_cast<float*>(stream), len / int(sizeof(float) * 2));
}

}  // namespace frontend
