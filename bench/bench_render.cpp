// The window's renderer on level 10 at 1280 x 720, offscreen (SDL's offscreen driver gives an EGL pbuffer
// on Mesa's software renderer when there is no display): a fixed camera path through the level as it is
// played (its objective's panel dismissed; one row keeps it up), each frame drawn and finished, beside a
// frame that only clears the screen, measured in the same run. Reports frame time percentiles and draw
// calls per frame.
#include <benchmark/benchmark.h>

#include "support/BenchCheck.hpp"

#ifdef STREAK_HAS_DESKTOP
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <set>

#include "frontend/gl/FrameRenderer.hpp"
#include "frontend/gl/GlProgram.hpp"
#include "frontend/gl/GlTexture.hpp"
#include "frontend/sound/SoundBank.hpp"
#include "frontend/gl/ProceduralArt.hpp"
#include "frontend/gl/Screenshot.hpp"
#include "support/LevelScene.hpp"

namespace {

using levelscene::Context;
using levelscene::kFrame;
using levelscene::kHeight;
using levelscene::kWidth;
using levelscene::Level;
using levelscene::Offscreen;
using levelscene::ProcessCpuMs;

// With STREAK_BENCH_SHOTS set to a folder, a few frames of each run are saved there as PNGs (name-frame.png),
// to see what was measured and to compare the picture before and after a change.
void MaybeShoot(const char* name, long long frame) {
    const char* dir = std::getenv("STREAK_BENCH_SHOTS");
    if (!dir || !*dir || (frame != 90 && frame != 200 && frame != 420)) return;
    frontend::Screenshot::SaveFramebuffer(std::string(dir) + "/" + name + "-" + std::to_string(frame) + ".png", {kWidth, kHeight});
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
    const bool popup = state.range(2) != 0;  // the level's opening screen: its objective's panel up
    Level level(int(state.range(0)), !popup);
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
        MaybeShoot(popup ? "level-objective" : blur ? "level-blur" : "level", frame);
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
    BenchCheck::Expect(state, (level.screen == "Objective") == popup,
                       popup ? "the objective's panel is up" : "the objective's panel is dismissed (on top: " + level.screen + ")");
}
BENCHMARK(BM_Level)->Args({10, 0, 0})->Args({10, 1, 0})->Args({10, 0, 1})->ArgNames({"level", "blur", "objective"})->UseManualTime()->Iterations(BenchCheck::Iterations(600))->Unit(benchmark::kMillisecond);

// Level 10 in the thick of it, every effect at once (levelscene::EveryEffect says which).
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
    levelscene::EveryEffect effects(level);
    if (!effects.Ready()) {
        state.SkipWithError("level 10 lacks the fireball or storm prefab, or the hero");
        return;
    }
    std::vector<double> ms;
    double cpuMs = 0;
    double calls = 0, instances = 0, particles = 0;
    long long frame = 0;
    frontend::UiRenderer::Overlays overlays;
    for (auto _ : state) {
        effects.Step(frame++);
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
    BenchCheck::Expect(state, level.screen != "Objective", "the objective's panel is dismissed");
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

// Where the memory goes at level 10 in the window, MB: every texture uploaded (world and screens, mipmaps
// included; the driver keeps a copy of each), the world's own textures, buffers and blur target, what the
// model files it drew keep on the CPU beside their uploads, the font atlas (the screens let go of its pixels
// once uploaded) and the sound bank's samples, after 120 frames. (The window's whole process is measured from
// outside: a bench process holds more than the game.)
void BM_WhereTheMemoryGoes(benchmark::State& state) {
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
    frontend::UiRenderer::Overlays overlays;
    // As the window does: the character files let go of what they uploaded (this level's files are its own).
    level.renderer.Scene().LetGoOfUploadedModels();
    long long frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < 120; ++i) {
            level.engine.Frame(kFrame);
            level.PlaceCamera(frame++);
            ctx.target.Bind();
            level.renderer.Draw(level.engine, {kWidth, kHeight}, overlays);
        }
        glFinish();
    }
    constexpr double kMB = 1024.0 * 1024.0;
    const frontend::SceneRenderer::Memory world = level.renderer.Scene().MemoryUse();
    std::string fontError;
    const frontend::FontAtlas font = frontend::FrameRenderer::BakeFont(fontError);
    const frontend::SoundBank bank;
    size_t sound = 0;
    std::set<const frontend::SoundBank::Samples*> seen;
    for (const std::string& name : bank.Names())
        if (auto clip = bank.Find(name); clip && seen.insert(clip.get()).second) sound += clip->size() * sizeof(float);
    state.counters["textures_all"] = double(frontend::GlTexture::UploadedBytes()) / kMB;
    state.counters["world_textures"] = double(world.textures) / kMB;
    state.counters["world_buffers"] = double(world.buffers) / kMB;
    state.counters["world_targets"] = double(world.targets) / kMB;
    state.counters["model_files_cpu"] = double(world.modelFilesCpu) / kMB;
    state.counters["font_atlas_cpu"] = double(font.Pixels().size()) / kMB;
    state.counters["sound_bank"] = double(sound) / kMB;
    BenchCheck::Expect(state, world.textures > 0 && world.buffers > 0 && sound > 0, "the world's uploads and the sound bank are counted");
}
BENCHMARK(BM_WhereTheMemoryGoes)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// The screens alone, as they lie over level 10's frame: the world is drawn first by a renderer of its own,
// untimed, then the HUD over it (the health bar, the counters, the minimap, the ability buttons and the
// joystick; with every effect also the red edge of the hero struck), timed to its last pixel. The share the
// HUD takes of the whole frame is bench_floor's; this measures the HUD's own cost without the world's noise.
void BM_ScreensAlone(benchmark::State& state) {
    Offscreen& ctx = Context();
    if (!ctx.ok) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    const bool everyEffect = state.range(0) != 0;
    Level level(10);
    frontend::SceneRenderer world;
    frontend::UiRenderer screens;
    std::string error, warning, fontError;
    if (!level.error.empty() || !world.Init(error) ||
        !screens.Init(frontend::FrameRenderer::BakeFont(fontError), fontError, error, warning)) {
        state.SkipWithError((level.error + error).c_str());
        return;
    }
    levelscene::EveryEffect effects(level);
    if (everyEffect && !effects.Ready()) {
        state.SkipWithError("level 10 lacks the fireball or storm prefab, or the hero");
        return;
    }
    std::vector<double> ms;
    double cpuMs = 0, calls = 0, hurt = 0;
    long long frame = 0;
    frontend::UiRenderer::Overlays overlays;
    for (auto _ : state) {
        if (everyEffect) {
            effects.Step(frame++);
        } else {
            level.engine.Frame(kFrame);
            level.PlaceCamera(frame++);
        }
        ctx.target.Bind();
        world.Render(level.engine, {kWidth, kHeight});
        glFinish();
        double c0 = ProcessCpuMs();
        auto t0 = std::chrono::steady_clock::now();
        frontend::DrawCounter::Calls() = 0;
        screens.Draw(level.engine, {kWidth, kHeight}, world.LastView(), overlays);
        glFinish();
        cpuMs += ProcessCpuMs() - c0;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        MaybeShoot(everyEffect ? "screens-every-effect" : "screens", frame);
        calls = std::max(calls, double(frontend::DrawCounter::Calls()));
        hurt += world.LastView().hurt > 0.0f;
    }
    Report(state, ms, calls, cpuMs);
    BenchCheck::Expect(state, calls >= 1, "the screens are drawn");
    BenchCheck::Expect(state, level.screen != "Objective", "the objective's panel is dismissed");
    BenchCheck::Expect(state, !everyEffect || hurt > 0, "the hero's red edge shows in some frames");
}
BENCHMARK(BM_ScreensAlone)->Arg(0)->Arg(1)->ArgName("every_effect")->UseManualTime()->Iterations(BenchCheck::Iterations(600))->Unit(benchmark::kMillisecond);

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
