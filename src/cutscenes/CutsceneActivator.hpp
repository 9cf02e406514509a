#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Starts the chosen level: shows the cutscene of level MenuHandler::levelIndex (entry n - 1 of
// `cutScenes`). A level without a cutscene (no entry, or an empty one) goes straight to `loading`.
// The menu's own view (`menuView`: its canvas and camera) is put away first, so that what the player sees
// is the cutscene through its own camera, or the loading screen.
class CutsceneActivator : public platform::Component {
public:
    std::vector<platform::Ref<platform::Object>> cutScenes;  // entry i belongs to level i + 1; may be null
    platform::Ref<platform::Object> loading;                  // the loading screen
    std::vector<platform::Ref<platform::Object>> menuView;    // hidden when the level starts
    platform::Ref<platform::Object> skip;                     // the skip controls, shown with a cutscene

    void OnStart() override;
    // The player skips the cutscene (its "Skip" button, Escape, a tap on the screen).
    void Skip();

    static void Describe(platform::Describer<CutsceneActivator>& d);

private:
    platform::Ref<platform::Object> shown_;  // the cutscene that plays
};

}  // namespace game
