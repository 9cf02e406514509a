// Any script text run against the real menu scene for at most 300 frames: a script is refused with the line
// named, or it drives the game; either way nothing fails.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/common/ScriptRunner.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/store/Preferences.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::ProcessValues::ResetAll();
    platform::Engine engine;
    engine.prefs = std::make_unique<platform::Preferences>();
    engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
    engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
    engine.scenes.waitForReads = true;
    if (!engine.scenes.LoadNow("Menu")) std::abort();
    frontend::ScriptRunner runner;
    runner.LoadText(text);
    for (int frame = 0; frame < 300; ++frame) {
        auto status = runner.BeforeFrame(engine, 1.0f / 60);
        if (status == frontend::ScriptRunner::Status::Error) {
            if (runner.Error().empty()) std::abort();
            break;
        }
        if (status == frontend::ScriptRunner::Status::Finished || engine.QuitRequested()) break;
        engine.Frame(1.0f / 60);
        if (engine.Failed()) std::abort();  // the real content never fails
    }
    return 0;
}
