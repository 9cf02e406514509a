#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

// The game's sounds, synthesised at start-up so that no sound files ship: "click", "punch", "kick",
// "fireball", "storm", "hit", "death", "award", and a soft "music" loop. Mono samples in -1..1.
class SoundBank {
public:
    using Samples = std::vector<float>;
    explicit SoundBank(int sampleRate = 44100);
    int SampleRate() const { return rate_; }
    // Null for a clip the game does not have.
    std::shared_ptr<const Samples> Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    int rate_;
    std::map<std::string, std::shared_ptr<const Samples>> clips_;
};

}  // namespace frontend
