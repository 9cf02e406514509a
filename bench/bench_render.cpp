// The window's renderer on level 10 at 1280 x 720, offscreen (SDL's offscreen driver gives an EGL pbuffer
// on Mesa's software renderer when there is no display): a fixed camera path through the level, each frame
// drawn and finished, beside a frame that only clears the screen, measured in the same run. Reports frame
// time percentiles and draw calls per frame.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#ifdef STREAK_HAS_DESKTOP
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "frontend/gl/FrameRenderer.hpp"
#include "frontend/desktop/GameWindow.hpp"
#include "frontend/gl/GlProgram.hpp"
#include "frontend/gl/OffscreenTarget.hpp"
#include "frontend/gl/ProceduralArt.hpp"
#include "frontend/gl/Screenshot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

// A GL ES 3 context with a 1280 x 720 framebuffer to draw into.
struct Offscreen {
    frontend::GameWindow window;
    frontend::OffscreenTarget target;
    std::string error;
    bool ok = false;
    Offscreen() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        frontend::GameWindow::Config c;
        c.hidden = true;
        c.vsync = false;
        c.allowOffscreen = true;
        if (!window.Open(c, error)) return;
        ok = target.Create({kWidth, kHeight});
        if (!ok) error = "the offscreen framebuffer is incomplete";
    }
};

Offscreen& Context() {
    static Offscreen o;
    return o;
}

// Level 10 of the real game, started as the level controller starts it.
struct Level {
    platform::Engine engine;
    frontend::FrameRenderer renderer;
    platform::Object* camera = nullptr;
    glm::vec3 centre{0.0f};
    std::string error;
    explicit Level(int number) {
        platform::ProcessValues::ResetAll();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
        game::MenuHandler::levelIndex = number;
        if (!engine.scenes.LoadNow("Game")) {
            error = "the play scene did not load: " + engine.FailMessage();
            return;
        }
        engine.Frame(kFrame);
        // The level is drawn as it is played: past its objective, whose panel holds game time still.
        for (auto& o : engine.scenes.Current().Objects())
            if (o->name == "Objective Next" && o->ActiveInHierarchy())
                if (auto* ok = o->Get<platform::Button>()) ok->Press();
        for (int i = 0; i < 2; ++i) engine.Frame(kFrame);
        std::string warning;
        if (!renderer.Init(error, warning)) return;
        camera = frontend::SceneRenderer::ActiveCamera(engine);
        if (platform::Object* hero = engine.FindWithTag("Player")) centre = hero->transform.Position();
        if (!camera) error = "the play scene has no camera";
    }
    // The camera circles the hero's start, 22 m out and 7 m up, once every 600 frames, looking at it.
    void PlaceCamera(long long frame) {
        float a = float(frame % 600) / 600.0f * 6.2831853f;
        glm::vec3 eye = centre + glm::vec3(22.0f * std::cos(a), 7.0f, 22.0f * std::sin(a));
        camera->transform.SetPosition(eye);
        camera->transform.LookAt(centre + glm::vec3(0, 1.5f, 0));
    }
};

// With STREAK_BENCH_SHOTS set to a folder, a few frames of each run are saved there as PNGs (name-frame.png),
// to see what was measured and to compare the picture before and after a change.
void MaybeShoot(const char* name, long long frame) {
    const char* dir = std::getenv("STREAK_BENCH_SHOTS");
    if (!dir || !*dir || (frame != 90 && frame != 200 && frame != 420)) return;
    frontend::Screenshot::SaveFramebuffer(std::string(dir) + "/" + name + "-" + std::to_string(frame) + ".png", {kWidth, kHeight});
}

// CPU time of the whole process (the driver's rasterising threads too), ms: what a software renderer's frame
// really costs, steadier than the wall clock on a machine that other work shares.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void Report(benchmark::State& state, std::vector<double>& ms, double drawCalls, double cpuMs) {
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p90_ms"] = pct(0.90);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
    state.counters["draw_calls"] = drawCalls;
    state.counters["cpu_ms"] = cpuMs / double(std::max<size_t>(1, ms.size()));  // per frame, every thread
}

void BM_ClearOnly(benchmark::State& state) {
    Offscreen& ctx = Context();
    if (!ctx.ok) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    std::vector<double> ms;
    double cpuMs = 0;
    for (auto _ : state) {
        double c0 = ProcessCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        ctx.target.Bind();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        cpuMs += ProcessCpuMs() - c0;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    Report(state, ms, 1.0, cpuMs);
}
BENCHMARK(BM_ClearOnly)->UseManualTime()->Iterations(BenchCheck::Iterations(600))->Unit(benchmark::kMillisecond);

void BM_Level(benchmark::State& state) {
    Offscreen& ctx = Context();
    if (!ctx.ok) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    Level level(int(state.range(0)));
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    std::vector<double> ms;
    double cpuMs = 0;
    double calls = 0, instances = 0, models = 0;
    long long frame = 0;
    frontend::UiRenderer::Overlays overlays;
    bool blur = state.range(1) != 0;  // high-speed mode: the camera's motion blur on
    for (auto _ : state) {
        level.engine.Frame(kFrame);  // the game moves on (not timed: the game's own cost is bench_fight's)
        level.PlaceCamera(frame++);
        if (auto* cam = level.camera->Get<platform::Camera>()) cam->motionBlur = blur;
        double c0 = ProcessCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        ctx.target.Bind();
        level.renderer.Draw(level.engine, {kWidth, kHeight}, overlays);
        glFinish();
        cpuMs += ProcessCpuMs() - c0;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        MaybeShoot(blur ? "level-blur" : "level", frame);
        calls = std::max(calls, double(level.renderer.DrawCalls()));
        instances += level.renderer.Scene().Instances();
        models += level.renderer.Scene().Models();
    }
    Report(state, ms, calls, cpuMs);
    state.counters["instances"] = instances / double(std::max<size_t>(1, ms.size()));
    state.counters["models"] = models / double(std::max<size_t>(1, ms.size()));
    state.counters["fps_p50"] = 1000.0 / std::max(1e-6, double(state.counters["p50_ms"]));
    BenchCheck::Expect(state, models > 0 && instances > 0 && calls > 1, "the level's city and characters are drawn");
    BenchCheck::Expect(state, !blur || level.camera->Get<platform::Camera>()->motionBlur, "with the motion blur on");
}
BENCHMARK(BM_Level)->Args({10, 0})->Args({10, 1})->ArgNames({"level", "blur"})->UseManualTime()->Iterations(BenchCheck::Iterations(600))->Unit(benchmark::kMillisecond);

// Level 10 in the thick of it, every effect at once: the high-speed blur and the runner's dust (the hero
// running a circle), a storm and fireballs always in flight, a blow landing every few frames (sparks, a
// flash, the struck enemy flashing, heavy ones shaking the view), an enemy going down, the hero struck
// (the red edge) and the win's confetti falling.
void BM_LevelEveryEffect(benchmark::State& state) {
    Offscreen& ctx = Context();
    if (!ctx.ok) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    Level level(10);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    platform::Engine& e = level.engine;
    auto prefab = [&](const char* name) -> platform::Object* {
        for (auto& o : e.Prefabs().Objects())
            if (o->name == name && !o->Parent()) return o.get();
        return nullptr;
    };
    platform::Object* fireball = prefab("Fireball");
    platform::Object* storm = prefab("Storm");
    platform::Object* hero = e.FindWithTag("Player");
    if (!fireball || !storm || !hero) {
        state.SkipWithError("level 10 lacks the fireball or storm prefab, or the hero");
        return;
    }
    if (platform::Object* dust = e.FindWithTag("BlurPatricle")) dust->SetActive(true);
    if (auto* cam = level.camera->Get<platform::Camera>()) cam->motionBlur = true;
    std::vector<double> ms;
    double cpuMs = 0;
    double calls = 0, instances = 0, particles = 0;
    long long frame = 0;
    frontend::UiRenderer::Overlays overlays;
    e.RaiseImpact(platform::Impacts::Kind::Win, level.centre);
    for (auto _ : state) {
        float a = float(frame) / 60.0f;
        hero->transform.SetPosition(level.centre + glm::vec3(4.0f * std::cos(a), 0, 4.0f * std::sin(a)));
        if (frame % 120 == 0) e.Spawn(*storm, level.centre + glm::vec3(3, 0, 3), glm::quat(1, 0, 0, 0));
        if (frame % 20 == 0)
            e.Spawn(*fireball, hero->transform.Position() + glm::vec3(0, 1.2f, 0), glm::quat(glm::vec3(0, a * 3.0f, 0)));
        if (frame % 6 == 0)
            e.RaiseImpact(frame % 12 == 0 ? platform::Impacts::Kind::HeavyHit : platform::Impacts::Kind::Hit,
                          level.centre + glm::vec3(1.5f * std::sin(a * 2.0f), 1.2f, 1.5f));
        if (frame % 90 == 0) e.RaiseImpact(platform::Impacts::Kind::Down, level.centre + glm::vec3(-2, 0.9f, 2));
        if (frame % 45 == 0) e.RaiseImpact(platform::Impacts::Kind::HeroHit, hero->transform.Position());
        if (frame % 300 == 0) e.RaiseImpact(platform::Impacts::Kind::Win, level.centre);
        e.Frame(kFrame);
        level.PlaceCamera(frame++);
        double c0 = ProcessCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        ctx.target.Bind();
        level.renderer.Draw(e, {kWidth, kHeight}, overlays);
        glFinish();
        cpuMs += ProcessCpuMs() - c0;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        MaybeShoot("every-effect", frame);
        calls = std::max(calls, double(level.renderer.DrawCalls()));
        instances += level.renderer.Scene().Instances();
        particles += double(level.renderer.Scene().Particles());
    }
    Report(state, ms, calls, cpuMs);
    state.counters["instances"] = instances / double(std::max<size_t>(1, ms.size()));
    state.counters["particles"] = particles / double(std::max<size_t>(1, ms.size()));
    BenchCheck::Expect(state, particles > 0 && instances > 0, "the effects' particles are drawn over the level");
}
BENCHMARK(BM_LevelEveryEffect)->UseManualTime()->Iterations(BenchCheck::Iterations(600))->Unit(benchmark::kMillisecond);

// The textures the renderer makes at start-up instead of loading art: facades, road, pavement (no GL).
void BM_StartupTextures(benchmark::State& state) {
    for (auto _ : state) {
        auto w = frontend::ProceduralArt::WindowTexture();
        auto r = frontend::ProceduralArt::RoadTexture();
        auto p = frontend::ProceduralArt::PavementTexture();
        benchmark::DoNotOptimize(w.pixels.data());
        benchmark::DoNotOptimize(r.pixels.data());
        benchmark::DoNotOptimize(p.pixels.data());
    }
    BenchCheck::Expect(state, !frontend::ProceduralArt::WindowTexture().pixels.empty(), "the textures are made");
}
BENCHMARK(BM_StartupTextures)->Unit(benchmark::kMicrosecond);

// The world alone (no screens over it), to tell the two costs apart.
void BM_LevelWorldOnly(benchmark::State& state) {
    Offscreen& ctx = Context();
    if (!ctx.ok) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    Level level(int(state.range(0)));
    frontend::SceneRenderer world;
    std::string error;
    if (!level.error.empty() || !world.Init(error)) {
        state.SkipWithError((level.error + error).c_str());
        return;
    }
    std::vector<double> ms;
    double cpuMs = 0;
    long long frame = 0;
    double calls = 0;
    for (auto _ : state) {
        level.engine.Frame(kFrame);
        level.PlaceCamera(frame++);
        double c0 = ProcessCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        ctx.target.Bind();
        frontend::DrawCounter::Calls() = 0;
        world.Render(level.engine, {kWidth, kHeight});
        glFinish();
        cpuMs += ProcessCpuMs() - c0;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        calls = std::max(calls, double(frontend::DrawCounter::Calls()));
    }
    Report(state, ms, calls, cpuMs);
    BenchCheck::Expect(state, calls > 1, "the world is drawn");
}
BENCHMARK(BM_LevelWorldOnly)->Arg(10)->UseManualTime()->Iterations(BenchCheck::Iterations(300))->Unit(benchmark::kMillisecond);

}  // namespace

#else

namespace {
void BM_RendererNotBuilt(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the desktop frontend (-DSTREAK_DESKTOP=OFF)");
}
BENCHMARK(BM_RendererNotBuilt);
}  // namespace

#endif
