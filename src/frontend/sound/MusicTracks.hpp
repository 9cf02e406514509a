#pragma once
#include <string>
#include <vector>

#include "frontend/sound/Instruments.hpp"

namespace frontend {

// The game's music, written here as scores for the instruments: "menu-theme", "fight" (the fighting
// levels), "chase" (the car levels), "cutscene", and the one-time stings "win-sting" and "loss-sting".
// Each loop runs at least a minute before it comes round again. The scores are a few thousand notes, made
// on first use; the sound itself is synthesised as it plays (Sequencer).
class MusicTracks {
public:
    struct Track {
        std::string name;
        float seconds = 0;  // where a loop comes round, or a sting ends (its last notes ring on)
        bool loops = true;
        std::vector<Instruments::Note> notes;  // in order of start
    };
    // Null for a clip that is not music.
    static const Track* Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace frontend
