// The mixer's cost on the audio thread: one 512-frame period (the window's buffer, 11.6 ms of sound at
// 44.1 kHz) with each track holding the music bus, alone and under a fight's effects.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frontend/sound/Mixer.hpp"

namespace {

constexpr int kPeriod = 512;

void BM_MixerPeriod(benchmark::State& state, const char* track, int shots) {
    frontend::Mixer mixer(44100);
    mixer.SetLevels(1.0f, 1.0f);
    mixer.BeginSources();
    mixer.KeepSource(1, track, true);
    mixer.EndSources();
    std::vector<float> out(2 * kPeriod);
    const char* moves[] = {"punch", "thug-struck", "kick", "fireball-impact", "storm", "hero-struck"};
    long long periods = 0;
    for (auto _ : state) {
        // A new blow every tenth of a second keeps `shots` effects sounding at once.
        if (shots && periods % 8 == 0)
            for (int i = 0; i < shots; ++i) mixer.Play(moves[(periods / 8 + i) % 6]);
        mixer.Mix(out.data(), kPeriod);
        benchmark::DoNotOptimize(out.data());
        ++periods;
    }
    state.SetItemsProcessed(state.iterations() * kPeriod);
}

BENCHMARK_CAPTURE(BM_MixerPeriod, menu_theme, "menu-theme", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixerPeriod, fight, "fight", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixerPeriod, chase, "chase", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixerPeriod, cutscene, "cutscene", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixerPeriod, fight_with_3_effects, "fight", 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixerPeriod, chase_with_3_effects, "chase", 3)->Unit(benchmark::kMicrosecond);

// The effects bank's synthesis, which runs on a thread beside the window's opening.
void BM_SoundBank(benchmark::State& state) {
    for (auto _ : state) {
        frontend::SoundBank bank(44100);
        benchmark::DoNotOptimize(bank.Names().size());
    }
}
BENCHMARK(BM_SoundBank)->Unit(benchmark::kMillisecond);

}  // namespace
