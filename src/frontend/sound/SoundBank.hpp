#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

// The game's sound effects, synthesised at start-up so that no sound files ship (the music is synthesised as it
// plays: MusicTracks). One for each event: the screens' "click", "purchase", "refused", "cash", "tick",
// "level-won", "level-lost"; the hero's "punch", "kick", "fireball-charge", "fireball-release",
// "fireball-impact", "storm", "speed-on", "speed-off", "hero-struck"; each enemy kind's blow and fall
// ("thug-", "stoneman-", "superhero-struck" and "-down"); the car's "engine" (a loop), "scrape" and "crash".
// Mono samples in -1..1.
class SoundBank {
public:
    using Samples = std::vector<float>;
    explicit SoundBank(int sampleRate = 44100);
    int SampleRate() const { return rate_; }
    // Null for a clip the game does not have.
    std::shared_ptr<const Samples> Find(const std::string& name) const;
    std::vector<std::string> Names() const;  // every name, the older names of a few clips among them

private:
    int rate_;
    std::map<std::string, std::shared_ptr<const Samples>> clips_;
};

}  // namespace frontend
