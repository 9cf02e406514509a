#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "frontend/sound/Mixer.hpp"

namespace frontend {

// The SDL audio device that plays the mixer. Without a device the game is silent and carries on.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    bool Open();  // false: no device, silence
    bool IsOpen() const { return device_ != 0; }
    Mixer& GetMixer() { return *mixer_; }
    const std::string& DriverName() const { return driver_; }

private:
    static void Callback(void* self, Uint8* stream, int len);
    std::unique_ptr<Mixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
};

}  // namespace frontend
