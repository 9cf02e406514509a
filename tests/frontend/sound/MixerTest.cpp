// The mix without a sound device: every clip the scenes name, the tracks, the buses and their levels, the
// limiter, ducking, silence while away or under an ad, which source holds the music, and how the effects
// differ from each other.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "frontend/sound/Mixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"

namespace {

using namespace frontend;

// Renders in blocks of at most 512 stereo frames. Mix is given a frame count while the buffer
// holds two floats per frame, hence the step of 1024 and the division by 2. At 44100 Hz, 0.1 s is
// 4410 frames: eight full blocks and a last one of 314. The mixer moves on by what it renders, so
// a call whose result is dropped is how these tests let time pass.
std::vector<float> Listen(Mixer& m, float seconds) {
    std::vector<float> out(size_t(seconds * float(m.SampleRate())) * 2);
    for (size_t at = 0; at < out.size(); at += 1024) m.Mix(out.data() + at, int(std::min<size_t>(512, (out.size() - at) / 2)));
    return out;
}
// Takes magnitudes, so a swing below zero counts like one above it; an empty buffer gives 0.
float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}
// Sums in double, since a float total would lose the small squares of a long quiet buffer. An
// empty buffer gives 0 instead of a division by zero.
float Rms(const std::vector<float>& v) {
    double s = 0;
    for (float x : v) s += double(x) * x;
    return v.empty() ? 0.0f : float(std::sqrt(s / double(v.size())));
}

// Every clip name the shipped scenes and prefabs give a sound field or an audio source (a model's "clip"
// is an animation's, not a sound's).
std::set<std::string> ClipsTheScenesName() {
    std::set<std::string> names;
    // Carries down the key a value stands under, because a string alone doesn't tell whether it
    // names a sound. It is a std::function so that the lambda can call itself.
    std::function<void(const nlohmann::json&, const std::string&, bool)> walk = [&](const nlohmann::json& j,
                                                                                   const std::string& key,
                                                                                   bool audioSource) {
        if (j.is_object()) {
            // The type is read from the object that directly holds the fields, so a "clip" counts
            // in an AudioSource but not in an object nested inside one that has a type of its own.
            const bool audio = j.value("type", "") == "AudioSource";
            for (auto& [k, v] : j.items()) walk(v, k, audio);
        } else if (j.is_array()) {
            // An array hands its own key to its elements, so a list under a key containing "Sound"
            // gives all its strings. The false means that a "clip" holding a list is not taken.
            for (auto& v : j) walk(v, key, false);
        } else if (j.is_string() && ((key == "clip" && audioSource) || key == "deathAward" ||
                                     key.find("Sound") != std::string::npos)) {
            names.insert(j.get<std::string>());
        }
    };
    for (const char* dir : {"scenes", "prefabs"})
        for (auto& f : std::filesystem::directory_iterator(std::filesystem::path(STREAK_DATA_DIR) / dir))
            walk(nlohmann::json::parse(std::ifstream(f.path())), "", false);
    return names;
}

TEST(Mixer, EveryClipTheScenesNameIsAnEffectOrATrack) {
    SoundBank bank;
    auto names = ClipsTheScenesName();
    // Guards the loop below: if the walk found nothing, there would be nothing to check and the
    // test would pass. The set holds a shared name once, so this counts distinct names.
    EXPECT_GE(names.size(), 15u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A name that is a track needs no effect of the same name; whatever is left must be in the
        // bank.
        if (MusicTracks::Find(name)) continue;
        auto clip = bank.Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->size(), size_t(bank.SampleRate() / 100)) << "at least 10 ms long";
        float peak = 0;
        for (float v : *clip) peak = std::max(peak, std::fabs(v));
        // Loud enough to be heard, yet within full scale before any mixing.
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_EQ(bank.Find("no such sound"), nullptr);
    EXPECT_EQ(MusicTracks::Find("no such track"), nullptr);
}

TEST(Mixer, EachLoopRunsAMinuteBeforeItComesRoundAndTheStingsEnd) {
    for (const std::string& name : MusicTracks::Names()) {
        SCOPED_TRACE(name);
        const MusicTracks::Track& t = *MusicTracks::Find(name);
        ASSERT_FALSE(t.notes.empty());
        // The track's name decides what is expected of it: "win-sting" must play once, a name
        // without "sting" must loop.
        bool sting = name.find("sting") != std::string::npos;
        EXPECT_EQ(t.loops, !sting);
        if (t.loops) EXPECT_GE(t.seconds, 60.0f);
        else EXPECT_LT(t.seconds, 5.0f);
        // The comparison is strict, so notes of a chord may share a start. The order also makes
        // the last note the latest to start, which the next check relies on.
        EXPECT_TRUE(std::is_sorted(t.notes.begin(), t.notes.end(), [](auto& a, auto& b) { return a.start < b.start; }));
        EXPECT_LT(t.notes.back().start, t.seconds + 0.001f) << "no note after the loop comes round";
        // Sounding the whole way: no second of the loop is silent.
        Sequencer s(t, 22050);
        // Whole seconds only: a track of 4.6 s is checked for 4, so the fading remainder isn't
        // held against it.
        int quiet = 0, seconds = int(t.seconds);
        std::vector<float> buffer(2 * 22050);
        for (int i = 0; i < seconds; ++i) {
            // Cleared for each second, so that the level measured owes nothing to the second
            // before. The sequencer itself lives outside the loop and keeps its place in the
            // track.
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            s.Render(buffer.data(), 22050, 1.0f);
            quiet += Rms(buffer) < 0.01f;
        }
        EXPECT_EQ(quiet, 0);
        std::printf("%-11s %5.1f s  %4zu notes  %s\n", name.c_str(), t.seconds, t.notes.size(), t.loops ? "loops" : "once");
    }
}

// A mixer with the fight's music on one source and the given levels.
struct Fight {
    Mixer m;
    // The sources are stated as a set between BeginSources and EndSources. None is stated again
    // later, so the fight's music stays on through all that a test renders afterwards.
    explicit Fight(float master, float music) {
        m.SetLevels(master, music);
        m.BeginSources();
        m.KeepSource(7, "fight", true);
        m.EndSources();
    }
};

TEST(Mixer, TheMasterScalesEverythingAndTheMusicLevelOnlyTheMusic) {
    struct Case {
        // Full levels must come first: that case sets the two reference loudnesses which all the
        // cases are then measured against.
        float master, music;
    } cases[] = {{1, 1}, {0.5f, 1}, {1, 0}, {0, 1}};
    float musicAlone = 0, effectsAlone = 0;
    for (auto c : cases) {
        Fight f(c.master, c.music);
        Listen(f.m, 0.3f);  // the levels glide in over a few milliseconds
        float music = Rms(Listen(f.m, 2.0f));
        // A second mixer without music, so that the peak is the click's alone. It too is given a
        // moment for its levels to settle before the shot.
        Mixer shots;
        shots.SetLevels(c.master, c.music);
        Listen(shots, 0.1f);
        shots.Play("click");
        float effect = Peak(Listen(shots, 0.1f));
        if (c.master == 1 && c.music == 1) {
            musicAlone = music;
            effectsAlone = effect;
            EXPECT_GT(music, 0.03f);
            EXPECT_GT(effect, 0.2f);
        }
        // The two levels multiply: a master of 0.5 with full music expects half the reference, and
        // a zero in either expects silence. The tolerance is a share of the reference, not of the
        // expected value, so it still leaves room when that value is 0.
        EXPECT_NEAR(music, musicAlone * c.master * c.music, 0.08f * musicAlone) << c.master << " " << c.music;
        EXPECT_NEAR(effect, effectsAlone * c.master, 0.15f * effectsAlone) << "the music level leaves the effects";
    }
}

TEST(Mixer, NothingReachesMinusOneDecibelEvenWithEverySoundAtOnce) {
    Fight f(1, 1);
    float worst = 0;
    for (int round = 0; round < 4; ++round) {
        // All the effects start at the same moment, and the next round comes half a second later,
        // on top of whatever still sounds.
        for (const std::string& name : f.m.Bank().Names()) f.m.Play(name);
        worst = std::max(worst, Peak(Listen(f.m, 0.5f)));
    }
    std::printf("peak with every effect at once over the fight: %.2f dBFS\n", 20 * std::log10(worst));
    // Minus one decibel as an amplitude: 10 to the power of -1/20, about 0.89.
    EXPECT_LT(worst, std::pow(10.0f, -1.0f / 20.0f));
    EXPECT_GT(worst, 0.5f) << "limited, not silenced";
}

TEST(Mixer, TheMusicDucksUnderALoudEffectAndComesBack) {
    // Two identical mixes, one with the storm and an impact: the music's share is what remains once the
    // effects' own sound (mixed alone) is taken out.
    Fight plain(1, 1), ducked(1, 1);
    Mixer effects;
    // All three mixers must have rendered the same number of frames from here on, or the
    // subtraction below would compare different moments.
    Listen(plain.m, 0.2f), Listen(ducked.m, 0.2f), Listen(effects, 0.2f);
    for (Mixer* m : {&ducked.m, &effects}) {
        // The same seed gives the impact the same variation in both mixers. With different ones,
        // part of the effect would be left over and be counted as music.
        m->Seed(3);
        m->Play("fireball-impact");
    }
    auto a = Listen(plain.m, 0.25f), b = Listen(ducked.m, 0.25f), e = Listen(effects, 0.25f);
    std::vector<float> musicUnder(b.size());
    for (size_t i = 0; i < b.size(); ++i) musicUnder[i] = b[i] - e[i];
    float drop = Rms(musicUnder) / Rms(a);
    // A ratio of 0.85 is 20 * log10(0.85), about -1.4 dB.
    EXPECT_LT(drop, 0.85f) << "the music gives way by more than 1.4 dB";
    // Both go on by the same time, so the last comparison hears the same passage of the track in
    // each.
    Listen(plain.m, 1.5f), Listen(ducked.m, 1.5f);
    EXPECT_NEAR(Rms(Listen(ducked.m, 0.5f)), Rms(Listen(plain.m, 0.5f)), 0.05f * Rms(a)) << "and comes back";
}

TEST(Mixer, TheMixIsSilentWhileTheGameIsAwayOrAnAdIsUpAndTheMusicGoesOnWhereItStopped) {
    platform::Engine e;
    auto& o = e.scenes.Current().CreateObject("Menu Music");
    auto& music = o.Add<platform::AudioSource>();
    music.clip = "menu-theme";
    music.loop = true;
    music.Play();
    Mixer m;
    m.Feed(e);
    EXPECT_GT(Rms(Listen(m, 1.0f)), 0.01f);
    EXPECT_EQ(m.MusicTrack(), "menu-theme");
    platform::Ads& ads = platform::Ads::Of(e);
    for (int away = 0; away < 2; ++away) {
        SCOPED_TRACE(away ? "interstitial" : "focus lost");
        if (away) ads.interstitialOpen = true;
        else e.SetFocused(false);
        // Asked for before the mixer is fed, so the shot is waiting at the source when the mixer
        // finds the game away. The count taken next must be the same after the mute.
        music.PlayOneShot("punch");
        long long shots = m.ShotsPlayed();
        m.Feed(e);
        EXPECT_TRUE(m.Muted());
        EXPECT_FLOAT_EQ(Peak(Listen(m, 1.0f)), 0.0f);
        EXPECT_EQ(m.ShotsPlayed(), shots) << "a punch heard while away is dropped, not saved for later";
        // Both causes are lifted in either round, so the second starts from a game that is in
        // focus and without an ad.
        ads.CloseInterstitial();
        e.SetFocused(true);
        m.Feed(e);
        EXPECT_FALSE(m.Muted());
        EXPECT_GT(Rms(Listen(m, 1.0f)), 0.01f);
    }
}

TEST(Mixer, TheNewestMusicSourceHoldsTheBusAndTheSameTrackPlaysOnAcrossSources) {
    Mixer m;
    // States the whole set anew at each call: a source left out of the list is gone for the mixer.
    // In the sets below the newest source has both the highest key and the last place.
    auto keep = [&](std::vector<std::pair<uint64_t, const char*>> sources) {
        m.BeginSources();
        for (auto& [k, clip] : sources) m.KeepSource(k, clip, true);
        m.EndSources();
    };
    keep({{1, "menu-theme"}});
    Listen(m, 1.0f);
    keep({{2, "menu-theme"}});  // the main menu's source gives way to the shop's
    EXPECT_EQ(m.MusicTrack(), "menu-theme");
    // One voice, not two: the track was handed from one source to the other, not started a second
    // time beside itself.
    EXPECT_EQ(m.ActiveVoices(), 1u);
    keep({{2, "menu-theme"}, {3, "cutscene"}});
    EXPECT_EQ(m.MusicTrack(), "cutscene") << "the newest source holds the bus";
    keep({{2, "menu-theme"}, {3, "cutscene"}, {4, "win-sting"}});
    EXPECT_EQ(m.MusicTrack(), "win-sting");
    Listen(m, 8.0f);  // the sting and the ring of its last chord
    keep({{2, "menu-theme"}, {3, "cutscene"}, {4, "win-sting"}});
    EXPECT_EQ(m.MusicTrack(), "win-sting") << "an ended sting keeps the bus while its source plays";
    EXPECT_LT(Peak(Listen(m, 1.0f)), 1e-4f);
    keep({});
    EXPECT_EQ(m.MusicTrack(), "");
    // With no source left the track's name is empty at once, but the voice is counted only after
    // it has had a second to end.
    Listen(m, 1.0f);
    EXPECT_EQ(m.ActiveVoices(), 0u);
}

TEST(Mixer, AShotVariesFromTheNextAndTheSameSeedVariesThemAlike) {
    // A new mixer per call, so nothing but the seed and the number of punches before can make two
    // results differ. The comma keeps Play and Listen both inside the loop: each skipped punch
    // gets its 0.3 s.
    auto shot = [](uint64_t seed, int skip) {
        Mixer m;
        m.Seed(seed);
        for (int i = 0; i < skip; ++i) m.Play("punch"), Listen(m, 0.3f);
        m.Play("punch");
        return Listen(m, 0.3f);
    };
    auto first = shot(1, 0), second = shot(1, 1), again = shot(1, 0);
    EXPECT_EQ(first, again);
    float diff = 0;
    for (size_t i = 0; i < first.size(); ++i) diff += std::fabs(first[i] - second[i]);
    // Divided by the length, this asks that the samples differ on average by more than 5% of the
    // first punch's level.
    EXPECT_GT(diff, 0.05f * float(first.size()) * Rms(first)) << "a run of punches is not one sound repeated";
}

// The effect's spectrum: its energy in 24 bands a third of an octave wide from 50 Hz, in decibels, set so
// that the loudest band is 0. Two effects differ by the mean gap between their bands.
std::vector<float> Spectrum(const SoundBank::Samples& s, int rate) {
    // Must be a power of two for the transform below. Frames overlap by half, so that samples the
    // window fades out at the edge of one frame count fully in its neighbour.
    const int n = 4096;
    // The tiny floor keeps the logarithm finite for a band that gets no energy, and the division
    // defined for a silent clip.
    std::vector<double> bands(24, 1e-12);
    for (size_t at = 0; at < s.size(); at += n / 2) {
        std::vector<std::complex<double>> x(n);
        for (int i = 0; i < n; ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
            x[size_t(i)] = at + size_t(i) < s.size() ? s[at + size_t(i)] * w : 0.0;
        }
        // An iterative radix-2 transform.
        for (int i = 1, j = 0; i < n; ++i) {
            // Puts the samples in bit-reversed order by counting up from the top bit: for i = 1,
            // 2, 3, j is 2048, 1024, 3072. Swapping only when i < j moves each pair once; a second
            // swap would undo the first.
            int bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(x[size_t(i)], x[size_t(j)]);
        }
        for (int len = 2; len <= n; len <<= 1) {
            // Joins transforms of half the length into ones of length len, with u stepping through
            // the roots of unity. After the pass with len equal to n, x holds the whole spectrum.
            std::complex<double> w(std::cos(-2 * M_PI / len), std::sin(-2 * M_PI / len));
            for (int i = 0; i < n; i += len) {
                std::complex<double> u(1);
                for (int k = 0; k < len / 2; ++k, u *= w) {
                    auto a = x[size_t(i + k)], b = x[size_t(i + k + len / 2)] * u;
                    x[size_t(i + k)] = a + b;
                    x[size_t(i + k + len / 2)] = a - b;
                }
            }
        }
        // Starts at 1 because the logarithm of frequency 0 is not finite, and stops at half
        // because a real signal's upper half mirrors the lower.
        for (int k = 1; k < n / 2; ++k) {
            double f = double(k) * rate / n;
            // Three bands to the octave: 100 Hz falls in band 3, 440 Hz in band 9. The 24 bands
            // end at 50 * 2^8 = 12800 Hz; what lies outside is left out.
            int band = int(std::floor(3 * std::log2(f / 50.0)));
            if (band >= 0 && band < 24) bands[size_t(band)] += std::norm(x[size_t(k)]);
        }
    }
    std::vector<float> db(24);
    double top = *std::max_element(bands.begin(), bands.end());
    // Cut off at -60 dB, so that two bands that are both next to silent don't add a large gap to
    // the measure.
    for (size_t b = 0; b < 24; ++b) db[b] = std::max(-60.0f, float(10 * std::log10(bands[b] / top)));
    return db;
}

TEST(Mixer, EachEffectSoundsUnlikeEveryOther) {
    SoundBank bank;
    const char* effects[] = {"punch", "kick", "fireball-charge", "fireball-release", "fireball-impact", "storm",
                             "hero-struck", "thug-struck", "thug-down", "stoneman-struck", "stoneman-down",
                             "superhero-struck", "superhero-down", "speed-on", "speed-off", "engine", "scrape",
                             "crash", "click", "purchase", "refused", "cash", "tick", "level-won", "level-lost"};
    std::vector<std::vector<float>> spectra;
    for (const char* e : effects) spectra.push_back(Spectrum(*bank.Find(e), bank.SampleRate()));
    // The measure: the mean over the 24 bands of the gap in decibels, plus the gap in length (a second
    // apart counts as 10 dB), so that two sounds alike in colour but not in shape still tell apart.
    float closest = 1e9f;
    std::string pair;
    // Starting j after i compares each pair once: 25 effects make 300 pairs. Only the closest is
    // kept, so the one check at the end speaks for them all.
    for (size_t i = 0; i < spectra.size(); ++i)
        for (size_t j = i + 1; j < spectra.size(); ++j) {
            float gap = 0;
            for (size_t b = 0; b < 24; ++b) gap += std::fabs(spectra[i][b] - spectra[j][b]) / 24;
            float li = float(bank.Find(effects[i])->size()), lj = float(bank.Find(effects[j])->size());
            gap += 10.0f * std::fabs(li - lj) / float(bank.SampleRate());
            if (gap < closest) {
                closest = gap;
                pair = std::string(effects[i]) + " / " + effects[j];
            }
        }
    std::printf("%zu effects; the two most alike (%s) differ by %.1f dB\n", spectra.size(), pair.c_str(), closest);
    EXPECT_GT(closest, 3.0f) << pair;
}

}  // namespace
#endif
