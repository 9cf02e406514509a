#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "frontend/sound/Mixer.hpp"

namespace frontend {

// The SDL audio device that plays the mixer. Without a device the game is silent and carries on.
class AudioDevice {
public:
    static constexpr int kRate = 44100;
    // Plays `mixer` (made at kRate); without one, a mixer of its own.
    explicit AudioDevice(std::unique_ptr<Mixer> mixer = nullptr);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    bool Open();  // false: no device, silence
    // Stops and closes the device, waiting while its last two buffer periods drain. Any thread may call it
    // once the game thread no longer feeds the mixer; the destructor does it otherwise.
    void CloseDevice();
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
