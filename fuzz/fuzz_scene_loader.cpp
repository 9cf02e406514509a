// Scene text to a loaded scene, then a few frames of it: a scene file is refused with a reason or runs.
// Prefab references come from the game's own content, so real prefabs take part.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/store/Preferences.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::ProcessValues::ResetAll();
    platform::Engine engine;
    engine.prefs = std::make_unique<platform::Preferences>();
    auto loader = std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR);
    engine.scenes.SetSource(loader);
    engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
    std::unique_ptr<platform::Scene> scene;
    try {
        auto doc = std::make_shared<nlohmann::json>(platform::ParseJsonText(text, "Fuzz.json"));
        scene = loader->Build("Fuzz", 0, doc);
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).empty()) std::abort();
        return 0;
    }
    engine.scenes.Adopt(std::move(scene));
    for (int i = 0; i < 5 && !engine.Failed() && !engine.QuitRequested(); ++i) engine.Frame(1.0f / 60);
    return 0;
}
