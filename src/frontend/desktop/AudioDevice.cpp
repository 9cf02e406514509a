#include "frontend/desktop/AudioDevice.hpp"

#include <cstdlib>
#include <filesystem>

namespace frontend {

AudioDevice::AudioDevice(std::unique_ptr<Mixer> mixer) : mixer_(mixer ? std::move(mixer) : std::make_unique<Mixer>(kRate)) {}

AudioDevice::~AudioDevice() {
    CloseDevice();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::CloseDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

namespace {

// True when the machine has an ALSA playback device; without one libasound complains on standard error.
bool HasAlsaPlayback() {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        std::string n = entry.path().filename().string();
        if (n.rfind("pcmC", 0) == 0 && n.back() == 'p') return true;
    }
    return false;
}

// The audio drivers worth trying here, in SDL's order of preference: the ones whose devices exist.
std::string UsableDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        std::string name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy") continue;
        if (name == "alsa" && !HasAlsaPlayback()) continue;
        // sndio plays through its daemon or, without one, through ALSA.
        if (name == "sndio" && !std::getenv("AUDIODEVICE") && !std::filesystem::exists("/tmp/sndio") && !HasAlsaPlayback())
            continue;
        if (name == "dsp" && !std::filesystem::exists("/dev/dsp")) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

}  // namespace

bool AudioDevice::Open() {
    // A driver the player asked for (SDL_AUDIODRIVER) is used as it is.
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (!asked || !*asked) {
        std::string drivers = UsableDrivers();
        if (drivers.empty()) return false;  // no sound on this machine: play silently
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // 512 frames, about 12 ms: a blow is heard with it, and closing (which lets two periods drain) is quick.
    want.samples = 512;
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
