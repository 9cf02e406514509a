// The fight's frame cost: one frame of level 10 with the eight enemies of its main group chasing the hero (its
// other three stand 25 m off, out of sight), and a stress level of 500 more enemies chasing it, against the
// 16.7 ms budget of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#include <cmath>
#include <memory>
#include <random>

#include "enemies/EnemyHealthHandler.hpp"
#include "enemies/EnemyPursuit.hpp"
#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "flow/MiscHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"
#include "player/PlayerReaction.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Fight {
    platform::Engine engine;
    platform::Object* hero = nullptr;
    glm::vec3 centre{0.0f};
    float angle = 0.0f;

    std::shared_ptr<platform::SceneLoader> loader = std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR);

    explicit Fight(int level) {
        platform::ProcessValues::ResetAll();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.scenes.SetSource(loader);
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
        game::MenuHandler::levelIndex = level;
        if (!engine.scenes.LoadNow("Game")) std::abort();
        engine.Frame(kFrame);
        // Game time stands still behind the level's objective until its OK is pressed.
        for (auto& o : engine.scenes.Current().Objects())
            if (o->name == "Objective Next" && o->ActiveInHierarchy())
                if (auto* ok = o->Get<platform::Button>()) ok->Press();
        engine.Frame(kFrame);
        hero = engine.FindWithTag(game::tags::Player);
        // The countdown must not end the fight while it is measured.
        engine.FindWithTag(game::tags::GameController)->Get<game::MiscHandler>()->timer = 1e9f;
        // Nor may the hero die: hundreds of strikes in one frame would take any health below 0, and the
        // dead hero's body leaves every enemy's sight.
        hero->Get<game::PlayerReaction>()->SetEnabled(false);
    }

    // The hero runs a circle of 4 m around `centre` at 6 m/s, so the enemies keep walking after it.
    void Step() {
        angle += 6.0f * kFrame / 4.0f;
        hero->transform.SetPosition(centre + 4.0f * glm::vec3(std::cos(angle), 0.0f, std::sin(angle)));
        engine.Frame(kFrame);
    }

    int Chasing() {
        int n = 0;
        for (auto& o : engine.scenes.Current().Objects())
            if (auto* p = o->Get<game::EnemyPursuit>(); p && p->PlayerDetected()) ++n;
        return n;
    }
    int Enemies() {
        int n = 0;
        for (auto& o : engine.scenes.Current().Objects())
            if (o->Get<game::EnemyHealthHandler>() && o->ActiveInHierarchy()) ++n;
        return n;
    }
};

void Report(benchmark::State& state, Fight& f, int chasers) {
    const int chasing = f.Chasing(), enemies = f.Enemies();
    state.counters["chasing"] = chasing;
    state.counters["enemies"] = enemies;
    BenchCheck::Expect(state, chasing >= chasers, std::to_string(chasers) + " enemies chasing the hero (" +
                                                      std::to_string(chasing) + " of " + std::to_string(enemies) + ")");
    state.counters["contacts"] = static_cast<double>(f.engine.physics->ContactCount());
}

void BM_Level10Frame(benchmark::State& state) {
    Fight f(10);
    f.centre = {-12.0f, 0.0f, 40.0f};  // in the middle of the eight
    for (int i = 0; i < 120; ++i) f.Step();  // every one of them notices the hero
    for (auto _ : state) f.Step();
    Report(state, f, 8);
}
BENCHMARK(BM_Level10Frame)->Unit(benchmark::kMicrosecond);

// Level 1 with 500 (or 5,000) more enemies of the three kinds scattered within sight of the hero.
void BM_StressFrame(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    Fight f(1);
    f.centre = f.hero->transform.Position();
    std::mt19937 rng(500);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f), reach(3.0f, 8.0f);
    const char* kinds[] = {"Civilian", "Stoneman", "Superhero"};
    for (int i = 0; i < crowd; ++i) {
        float a = turn(rng), r = reach(rng);
        glm::vec3 at = f.centre + r * glm::vec3(std::cos(a), 0.0f, std::sin(a));
        f.engine.Spawn(f.loader->Prefab(kinds[i % 3]), at, glm::quat(1, 0, 0, 0));
    }
    // Their bodies do not overlap, so 500 of them pack a disc reaching past their 9 m of sight: they are
    // given 30 m here (5,000 of them 80 m), so that the whole crowd keeps chasing.
    const float sight = crowd > 1000 ? 80.0f : 30.0f;
    for (auto& o : f.engine.scenes.Current().Objects())
        if (o->name == "Detection")
            if (auto* v = o->Get<platform::Volume>()) v->radius = sight;
    for (int i = 0; i < 120; ++i) f.Step();
    for (auto _ : state) f.Step();
    // Pushed apart in the crowd, one in a hundred may stand off out of sight for a while.
    Report(state, f, crowd - crowd / 100);
}
BENCHMARK(BM_StressFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
