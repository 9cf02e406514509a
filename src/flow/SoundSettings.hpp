#pragma once

namespace platform {
class Engine;
}

namespace game {

// The player's volume and music level, kept with the progress ("Volume" and "Music Volume", in percent):
// read back once as the process starts, handed to the mix every frame by the screens that carry the
// sliders, and saved whenever a slider has moved them.
class SoundSettings {
public:
    // At start: MenuHandler::volumeValue and MenuHandler::musicValue from the store (the scene's own
    // starting values, full volume and half music, when nothing is stored yet).
    static void Restore(platform::Engine& engine);
    // After a volume step: the values to the mix, and to the store when they differ from what it holds.
    static void Keep(platform::Engine& engine);

    static constexpr int kDefaultVolume = 100;
    static constexpr int kDefaultMusic = 50;
};

}  // namespace game
