// The mix as the window plays it, recorded through SDL's disk audio driver under Xvfb: music in the menu and
// in a level, silence while the game is away, the Music level at 0 leaving only the effects, and no sample
// at or over -1 dBFS. Each run prints its energy second by second.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.hpp"
#include "support/NoDisplay.hpp"
#include "support/Xvfb.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Quote;
using testing_support::TempDir;
using testing_support::Xvfb;

constexpr int kRate = 44100;  // the window's device rate: interleaved stereo floats in the file

struct Recording {
    int status = -1;
    std::string output;
    std::vector<float> samples;
    // Mean square of each whole second, both channels.
    std::vector<double> Energy() const {
        std::vector<double> e;
        for (size_t at = 0; at + 2 * kRate <= samples.size(); at += 2 * kRate) {
            double s = 0;
            for (size_t i = at; i < at + 2 * kRate; ++i) s += double(samples[i]) * samples[i];
            e.push_back(s / (2 * kRate));
        }
        return e;
    }
    float Peak() const {
        float p = 0;
        for (float v : samples) p = std::max(p, std::fabs(v));
        return p;
    }
    // The longest run of exactly silent samples, in seconds.
    double LongestSilence() const {
        size_t best = 0, run = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            run = samples[i] == 0.0f && samples[i + 1] == 0.0f ? run + 1 : 0;
            best = std::max(best, run);
        }
        return double(best) / kRate;
    }
};

// Runs the game window with `script` and `args`, its sound written to a file; `progress` seeds the store.
Recording Record(const std::string& name, const std::string& script, const std::string& args, const std::string& progress) {
    static TempDir dir("sound");
    fs::path here = dir.path / name;
    fs::create_directories(here / "data");
    std::ofstream(here / "script.txt") << script;
    if (!progress.empty()) std::ofstream(here / "data" / "progress.json") << progress;
    fs::path raw = here / "mix.raw";
    std::string cmd = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + Xvfb::Get().Display() +
                      " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(raw.string()) + " " +
                      Quote(STREAK_BINARY) + " --offline --seed 4 --data-dir " + Quote((here / "data").string()) +
                      " --script " + Quote((here / "script.txt").string()) + " " + args + " > " +
                      Quote((here / "output.txt").string()) + " 2>&1 < /dev/null";
    Recording r;
    int status = std::system(cmd.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream ss;
    ss << std::ifstream(here / "output.txt").rdbuf();
    r.output = ss.str();
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    r.samples.resize(bytes.size() / sizeof(float));
    std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * sizeof(float));
    // The figures, to read beside a spectrogram of the same file.
    std::printf("%s: %.1f s recorded, peak %.2f dBFS, longest silence %.1f s; energy each second (dBFS):\n ", name.c_str(),
                double(r.samples.size()) / (2 * kRate), 20 * std::log10(std::max(1e-9f, r.Peak())), r.LongestSilence());
    for (double e : r.Energy()) std::printf(" %.0f", 10 * std::log10(std::max(1e-12, e)));
    std::printf("\n");
    return r;
}

// -40 dBFS of mean square: clearly sounding; a second of music never falls below it.
constexpr double kSounding = 1e-4;
const float kMinusOneDb = std::pow(10.0f, -1.0f / 20.0f);

class SoundRecording : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Xvfb::Get().Up()) {
            if (testing_support::MayRunWithoutDisplay()) GTEST_SKIP() << Xvfb::Get().Why();
            FAIL() << Xvfb::Get().Why() << " (" << testing_support::kNoDisplayHint << ")";
        }
    }
};

TEST_F(SoundRecording, TheMenuPlaysMusicAndTheMixFallsSilentWhileTheGameIsAway) {
    Recording r = Record("menu", "wait 3\nfocus lost\nwait 2\nfocus back\nwait 2\n", "--scene Menu", "{\"PlayFirst\": 1}");
    ASSERT_EQ(r.status, 0) << r.output;
    auto e = r.Energy();
    ASSERT_GE(e.size(), 6u) << r.output;
    EXPECT_GT(e[1], kSounding) << "music in the menu";
    EXPECT_GT(e.end()[-2], kSounding) << "and again once the game is back";
    EXPECT_GE(r.LongestSilence(), 1.5) << "nothing at all while it is away";
    EXPECT_LT(r.Peak(), kMinusOneDb);
}

// The built-in player fights level 1 for 600 frames (once its script is over, frames take their real
// length, so on a slow machine it may win within them: the level-won panel's sting then holds the music
// bus). Each run is a test of its own, so that each has the whole of a test's time on a loaded machine.
const std::string kFight = "--level 1 --autoplay --frames 600";

TEST_F(SoundRecording, ALevelPlaysItsMusicInEverySecondUnderTheFight) {
    Recording r = Record("fight", "wait 1\n", kFight, "");
    ASSERT_EQ(r.status, 0) << r.output;
    auto e = r.Energy();
    ASSERT_GE(e.size(), 8u);
    // Music in every second until the level ends. On a loaded machine the built-in player's frames run long
    // and it may win within the run: the sting's last chord then fades and the panel stays quiet to the end,
    // with nothing sounding again.
    size_t quiet = size_t(std::find_if(e.begin(), e.end(), [](double x) { return x <= kSounding; }) - e.begin());
    EXPECT_GE(quiet, 8u) << "the first quiet second";
    for (size_t s = quiet; s + 1 < e.size(); ++s) EXPECT_LE(e[s], kSounding) << "second " << s << ": a gap in the music";
    EXPECT_LT(r.Peak(), kMinusOneDb);
}

TEST_F(SoundRecording, TheMusicAtZeroSilencesTheMusicBusAndLeavesTheBlows) {
    // The level as the Music slider at 0 leaves it, kept in the progress.
    Recording r = Record("fight-no-music", "wait 1\n", kFight, "{\"Music Volume\": 0}");
    ASSERT_EQ(r.status, 0) << r.output;
    auto e = r.Energy();
    ASSERT_GE(e.size(), 8u);
    EXPECT_LT(*std::min_element(e.begin(), e.end()), 1e-8) << "between the blows, nothing: the music bus is silent";
    EXPECT_GT(*std::max_element(e.begin(), e.end()), kSounding) << "the blows are heard";
    EXPECT_GE(std::count_if(e.begin(), e.end(), [](double x) { return x > kSounding; }), 2);
    EXPECT_LT(r.Peak(), kMinusOneDb);
}

}  // namespace
#endif
