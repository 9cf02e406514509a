#pragma once

namespace platform {
class Engine;
class Preferences;
}  // namespace platform

namespace game {

// The hero look the player last went on with from the shop, kept with the progress ("Current Car", the
// look's number 1..4): read back once as the process starts, so that the shop opens on it and the levels
// and cutscenes dress the hero in it, and saved when the shop's "Next" changes it.
class ChosenLook {
public:
    // At start: MenuHandler::characterIndex from the store, only when the stored look is one the player
    // owns. Nothing stored, a look not owned or no look of that number: characterIndex keeps its start
    // value 0, which every reader takes as the first look.
    static void Restore(platform::Engine& engine);
    // The shop's "Next" with `look` shown: stored when it differs from what the store holds.
    static void Keep(platform::Engine& engine, int look);
    // Look `look` (1..4) is owned: the first always, the others by the "Cars Unlocked" count.
    static bool Owned(const platform::Preferences& prefs, int look);

    static constexpr int kLookCount = 4;
};

}  // namespace game
