#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// The menu scene's screens: main menu, settings, exit confirmation, shop, level selection and the object
// that leaves for the chosen level (the loading screen or the cutscene that comes first). Asks for the
// banner as the menu comes in and keeps the menu's sound sources at the volume slider's value.
class MenuHandler : public platform::Component {
public:
    platform::Ref<platform::Object> mainMenu;  // its audio source plays the clicks of OnButton
    platform::Ref<platform::Object> exitScreen;
    platform::Ref<platform::Object> levelScreen;
    platform::Ref<platform::Object> loading;
    platform::Ref<platform::Object> settings;
    platform::Ref<platform::Object> characterScreen;
    // Process-wide: the level to play (1..10, 0 until one is chosen), the chosen hero look (from 1), the
    // volume last applied from a volume slider and the music level from the Music slider (both 0..1, kept
    // with the progress by SoundSettings).
    static int levelIndex;
    static float volumeValue;
    static float musicValue;
    platform::Ref<platform::Object> volumeSlider;
    platform::Ref<platform::Object> musicSlider;
    std::string buttonSound = "click";
    static int characterIndex;
    platform::Ref<platform::Object> chBG;  // the shop's background, shown again on "Level Back"

    // Once per load of the menu scene, as it comes in: the banner at the top.
    void OnCreate() override;
    // Once per load of the menu scene: the sliders from the process-wide values.
    void OnStart() override;
    // Every frame: the volume step, and the Music slider to musicValue.
    void OnFrame() override;
    // A level button: stores its number (used as it is) and leaves for the level.
    void OnLevelButton(int number);
    // The other buttons of the main menu, settings, exit confirmation and level selection, by name.
    void OnButton(std::string name);

    static constexpr int kLevelCount = 10;
    static void Describe(platform::Describer<MenuHandler>& d);

private:
    void LeaveForLevel();
};

}  // namespace game
