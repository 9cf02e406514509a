// The cost of one spawn: a copy of an enemy or a fireball from the prefab library placed in the running
// level, as LevelHandler and PlayerControls do it. Spawned copies are destroyed in batches of 256 and
// swept by a frame outside the timed part.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#include <memory>
#include <vector>

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/store/Preferences.hpp"

namespace {

void BM_Spawn(benchmark::State& state, const char* prefab) {
    platform::ProcessValues::ResetAll();
    platform::Engine engine;
    engine.prefs = std::make_unique<platform::Preferences>();
    auto loader = std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR);
    engine.scenes.SetSource(loader);
    engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
    game::MenuHandler::levelIndex = 1;
    if (!engine.scenes.LoadNow("Game")) std::abort();
    engine.Frame(1.0f / 60);
    const platform::Object& templ = loader->Prefab(prefab);
    std::vector<platform::Object*> made;
    for (auto _ : state) {
        made.push_back(&engine.Spawn(templ, {0, 0, 30}, glm::quat(1, 0, 0, 0)));
        if (made.size() == 256) {
            state.PauseTiming();
            for (auto* o : made) engine.Destroy(*o);
            engine.Frame(1.0f / 60);  // the end-of-frame sweep frees them
            made.clear();
            state.ResumeTiming();
        }
    }
    size_t objects = 0;
    std::vector<const platform::Object*> open{&templ};
    while (!open.empty()) {
        const platform::Object* o = open.back();
        open.pop_back();
        ++objects;
        open.insert(open.end(), o->Children().begin(), o->Children().end());
    }
    state.counters["objects"] = static_cast<double>(objects);
    BenchCheck::Expect(state, objects >= 2, "the prefab is a tree of objects");
}
BENCHMARK_CAPTURE(BM_Spawn, Civilian, "Civilian")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Spawn, Stoneman, "Stoneman")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Spawn, Superhero, "Superhero")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Spawn, Fireball, "Fireball")->Unit(benchmark::kMicrosecond);

}  // namespace
