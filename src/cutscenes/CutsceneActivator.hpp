#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Starts the chosen level: shows the cutscene of level MenuHandler::levelIndex (entry n - 1 of
// `cutScenes`). A level without a cutscene (no entry, or an empty one) goes straight to `loading`.
class CutsceneActivator : public platform::Component {
public:
    std::vector<platform::Ref<platform::Object>> cutScenes;  // entry i belongs to level i + 1; may be null
    platform::Ref<platform::Object> loading;                  // the loading screen

    void OnStart() override;

    static void Describe(platform::Describer<CutsceneActivator>& d);
};

}  // namespace game
