#include "frontend/sound/MusicTracks.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

namespace frontend {

namespace {

using Kind = Instruments::Kind;

const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// A score being written: bars of sixteen steps in one key, chords named by the scale degree of their root
// (0 is the key's own chord).
class Score {
public:
    Score(MusicTracks::Track& track, float bpm, int tonic, const int* scale)
        : track_(track), step_(60.0f / bpm / 4), tonic_(tonic), scale_(scale) {}

    float Bar() const { return 16 * step_; }
    // The MIDI note of scale degree `d` (7 is the key note an octave up; negative ones go below).
    int Degree(int d) const {
        int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return tonic_ + 12 * octave + scale_[d - 7 * octave];
    }
    void Add(Kind kind, int bar, float step, float steps, int midi, float velocity, float pan = 0) {
        track_.notes.push_back({float(bar) * Bar() + step * step_, steps * step_, Instruments::Pitch(float(midi)),
                                velocity, kind, pan});
    }
    // One bar of drums: 'x' a hit, 'X' an accented one, anything else a rest.
    void Drums(int bar, Kind kind, const char* pattern, float velocity, float pan = 0) {
        for (int s = 0; s < 16 && pattern[s]; ++s)
            if (pattern[s] == 'x' || pattern[s] == 'X')
                Add(kind, bar, float(s), 1, 60, velocity * (pattern[s] == 'X' ? 1.0f : 0.75f), pan);
    }
    // The chord on `degree` held for `bars`, its three notes `octave` octaves from the key's.
    void Chord(int bar, int degree, float bars, Kind kind, int octave, float velocity) {
        for (int k = 0; k < 3; ++k) Add(kind, bar, 0, bars * 16 - 0.5f, Degree(degree + 2 * k) + 12 * octave, velocity);
    }
    // A bass line: 'x' the root, 'o' its octave, '5' the fifth, '-' holds the note before.
    void Bass(int bar, int degree, const char* pattern, float velocity) {
        for (int s = 0; s < 16 && pattern[s]; ++s) {
            char c = pattern[s];
            if (c != 'x' && c != 'o' && c != '5') continue;
            int len = 1;
            while (s + len < 16 && pattern[s + len] == '-') ++len;
            int midi = Degree(degree) - 24 + (c == 'o' ? 12 : 0) + (c == '5' ? 7 : 0);
            Add(Kind::Bass, bar, float(s), float(len) - 0.2f, midi, velocity * (s % 4 == 0 ? 1.0f : 0.85f));
        }
    }
    // An arpeggio: each 'x' takes the chord's next note upwards (root, third, fifth, octave).
    void Arp(int bar, int degree, const char* pattern, Kind kind, int octave, float velocity, float pan) {
        const int order[4] = {0, 2, 4, 7};
        int k = 0;
        for (int s = 0; s < 16 && pattern[s]; ++s)
            if (pattern[s] == 'x')
                Add(kind, bar, float(s), 1.5f, Degree(degree + order[k++ % 4]) + 12 * octave,
                    velocity * (s % 4 == 0 ? 1.0f : 0.8f), pan);
    }
    // A melody bar over the chord on `chord`: notes on each 'x' of `rhythm`, held through its '-'. On the
    // beats it lands on a note of the chord, between them it steps through the scale; `seed` picks the
    // steps, so that two bars with one seed are one motif over two chords.
    void Melody(int bar, int chord, const char* rhythm, uint32_t seed, Kind kind, float velocity, int low, int high,
                int transpose = 0) {
        uint32_t s = seed * 2654435761u + 1;
        auto next = [&s] {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            return s;
        };
        for (int i = 0; i < 16 && rhythm[i]; ++i) {
            if (rhythm[i] != 'x') continue;
            int len = 1;
            while (i + len < 16 && rhythm[i + len] == '-') ++len;
            int move = int(next() % 5) - 2;
            if (move == 0) move = (next() & 1) ? 1 : -1;
            int d = std::clamp(melody_ + move, low, high);
            if (i % 4 == 0) {
                // The chord note nearest the step.
                int best = d, bestGap = 99;
                for (int c = low; c <= high; ++c) {
                    int r = ((c - chord) % 7 + 7) % 7;
                    if ((r == 0 || r == 2 || r == 4) && std::abs(c - d) < bestGap) {
                        best = c;
                        bestGap = std::abs(c - d);
                    }
                }
                d = best;
            }
            melody_ = d;
            Add(kind, bar, float(i), float(len) - 0.3f, Degree(d) + transpose, velocity * (i % 4 == 0 ? 1.0f : 0.85f), 0.1f);
        }
    }
    void Finish(float bars, bool loops) {
        track_.seconds = bars * Bar();
        track_.loops = loops;
        std::stable_sort(track_.notes.begin(), track_.notes.end(),
                         [](const Instruments::Note& a, const Instruments::Note& b) { return a.start < b.start; });
    }

private:
    MusicTracks::Track& track_;
    float step_;
    int tonic_;
    const int* scale_;
    int melody_ = 9;
};

// The phrase seeds of an eight-bar melody: a motif, its answer, the motif again, a close.
uint32_t PhraseSeed(uint32_t section, int bar) {
    const uint32_t phrase[4] = {1, 2, 1, 3};
    return section * 16 + phrase[(bar / 2) % 4] * 2 + uint32_t(bar % 2);
}

MusicTracks::Track MenuTheme() {
    MusicTracks::Track t;
    t.name = "menu-theme";
    Score s(t, 100, 57, kMinor);  // A minor
    const int verse[8] = {0, 5, 2, 6, 0, 5, 2, 6}, chorus[8] = {3, 6, 2, 5, 3, 6, 4, 4}, bridge[4] = {5, 6, 0, 0};
    const char* rhythmA[2] = {"x.-.x.x-x---....", "x-x-x.x.x-------"};
    const char* rhythmB[2] = {"x--.x.x.x--.x.x.", "x.x.x--.x-------"};
    int bar = 0;
    for (int i = 0; i < 4; ++i, ++bar) {  // intro: the pads and a plucked arpeggio
        s.Chord(bar, verse[i], 1, Kind::Pad, 0, 0.7f);
        s.Arp(bar, verse[i], "x.x.x.x.x.x.x.x.", Kind::Pluck, 1, 0.4f, -0.35f);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i, ++bar) {  // the verse (the second time an octave up, with the arpeggio)
            int c = verse[i];
            s.Chord(bar, c, 1, Kind::Pad, 0, 0.55f);
            s.Drums(bar, Kind::Kick, "X.......x.x.....", 0.8f);
            s.Drums(bar, Kind::Snare, "....x.......x...", 0.5f, 0.05f);
            s.Drums(bar, Kind::Hat, "..x...x...x...x.", 0.5f, 0.3f);
            s.Bass(bar, c, "x-----x-x-------", 0.7f);
            s.Melody(bar, c, rhythmA[i % 2], PhraseSeed(1, i), Kind::Lead, 0.5f, 7, 14, pass * 12);
            if (pass == 1) s.Arp(bar, c, "x.xx.xx.x.xx.xx.", Kind::Pluck, 1, 0.3f, -0.35f);
        }
        if (pass == 1) break;
        for (int i = 0; i < 8; ++i, ++bar) {  // the chorus: fuller drums, a bell doubling the tune
            int c = chorus[i];
            s.Chord(bar, c, 1, Kind::Pad, 0, 0.6f);
            s.Drums(bar, Kind::Kick, "X.....x.X.......", 0.85f);
            s.Drums(bar, Kind::Clap, "....x.......x...", 0.55f);
            s.Drums(bar, Kind::Hat, "x.x.x.x.x.x.x.x.", 0.45f, 0.3f);
            if (i == 7) s.Drums(bar, Kind::Snare, "........x.x.xxxx", 0.45f);
            s.Bass(bar, c, "x--x--x-x--x--o-", 0.7f);
            s.Melody(bar, c, rhythmB[i % 2], PhraseSeed(2, i), Kind::Lead, 0.5f, 8, 15);
            s.Melody(bar, c, rhythmB[i % 2], PhraseSeed(2, i), Kind::Bell, 0.25f, 8, 15, 12);
        }
        for (int i = 0; i < 4; ++i, ++bar) {  // a bridge: pads and bells, the drums out
            s.Chord(bar, bridge[i], 1, Kind::Pad, 0, 0.7f);
            s.Bass(bar, bridge[i], "x---------------", 0.6f);
            s.Melody(bar, bridge[i], "x---x---x---x---", 40 + uint32_t(i), Kind::Bell, 0.45f, 9, 16);
            if (i == 0) s.Drums(bar, Kind::Crash, "x...............", 0.6f);
        }
    }
    s.Drums(bar - 1, Kind::Snare, "............xxxx", 0.4f);
    s.Finish(float(bar), true);
    return t;
}

MusicTracks::Track Fight() {
    MusicTracks::Track t;
    t.name = "fight";
    Score s(t, 128, 52, kMinor);  // E minor
    const int a[8] = {0, 0, 5, 6, 0, 0, 5, 6}, b[8] = {3, 5, 0, 6, 3, 5, 4, 4}, brk[4] = {5, 6, 3, 4},
              close[4] = {0, 5, 6, 4};
    const char* riff[2] = {"x.x.x-x.x.x.x---", "x.x-x.x.x-x-x.x."};
    auto beat = [&](int bar, bool fill) {
        s.Drums(bar, Kind::Kick, "X...x...X...x...", 0.9f);
        s.Drums(bar, Kind::Clap, "....x.......x...", 0.7f);
        s.Drums(bar, Kind::Hat, "xXxXxXxXxXxXxXxX", 0.4f, 0.3f);
        s.Drums(bar, Kind::OpenHat, "..x...x...x...x.", 0.3f, -0.2f);
        if (fill) s.Drums(bar, Kind::Snare, "..........x.xxxx", 0.55f);
    };
    int bar = 0;
    for (int i = 0; i < 4; ++i, ++bar) {  // intro: drums and a pulsing bass
        s.Drums(bar, Kind::Kick, "X...x...X...x...", 0.9f);
        s.Drums(bar, Kind::Hat, "x.x.x.x.x.x.x.x.", 0.4f, 0.3f);
        s.Bass(bar, 0, "x.x.x.x.x.x.x.xo", 0.65f);
        if (i == 3) s.Drums(bar, Kind::Snare, "x.x.x.x.xxxxxxxx", 0.45f);
    }
    for (int pass = 0; pass < 2; ++pass) {
        s.Drums(bar, Kind::Crash, "x...............", 0.7f);
        for (int i = 0; i < 8; ++i, ++bar) {  // the riff
            beat(bar, i == 7);
            s.Chord(bar, a[i], 1, Kind::Pad, 0, 0.45f);
            s.Bass(bar, a[i], "x.xox.xox.xox.xo", 0.7f);
            s.Melody(bar, a[i], riff[i % 2], PhraseSeed(3 + uint32_t(pass), i), Kind::Lead, 0.5f, 7, 14, pass * 12);
        }
        for (int i = 0; i < 8; ++i, ++bar) {  // the second part: the arpeggio over a climbing line
            beat(bar, i == 7);
            int c = pass ? close[i % 4] : b[i];
            s.Chord(bar, c, 1, Kind::Pad, 0, 0.5f);
            s.Bass(bar, c, "x.x.o.x.x.x.o.x5", 0.7f);
            s.Arp(bar, c, "xxxxxxxxxxxxxxxx", Kind::Pluck, 1, 0.3f, -0.35f);
            s.Melody(bar, c, "x---x.x.x---x-x-", PhraseSeed(5 + uint32_t(pass), i), Kind::Lead, 0.45f, 9, 15);
        }
        if (pass == 1) break;
        for (int i = 0; i < 4; ++i, ++bar) {  // a break: no kick, the pads and a snare roll into the riff
            s.Chord(bar, brk[i], 1, Kind::Pad, 0, 0.7f);
            s.Arp(bar, brk[i], "x.x.x.x.x.x.x.x.", Kind::Pluck, 1, 0.35f, -0.35f);
            s.Drums(bar, Kind::Hat, "x.x.x.x.x.x.x.x.", 0.3f, 0.3f);
            s.Bass(bar, brk[i], "x-------x-------", 0.55f);
            if (i == 3) s.Drums(bar, Kind::Snare, "x.x.x.x.xxxxxxxx", 0.5f);
        }
    }
    s.Finish(float(bar), true);
    return t;
}

MusicTracks::Track Chase() {
    MusicTracks::Track t;
    t.name = "chase";
    Score s(t, 150, 50, kMinor);  // D minor
    const int a[8] = {0, 6, 5, 6, 0, 6, 5, 4}, b[8] = {3, 0, 5, 4, 3, 0, 5, 4}, c2[8] = {5, 6, 0, 0, 5, 6, 4, 4};
    auto breakbeat = [&](int bar, bool fill) {
        s.Drums(bar, Kind::Kick, "X.....x...X..x..", 0.9f);
        s.Drums(bar, Kind::Snare, "....X.......X..x", 0.65f, 0.05f);
        s.Drums(bar, Kind::Hat, "x.xxx.xxx.xxx.xx", 0.4f, 0.3f);
        s.Drums(bar, Kind::OpenHat, "......x.......x.", 0.3f, -0.2f);
        if (fill) s.Drums(bar, Kind::Snare, "........xxxxxxxx", 0.45f);
    };
    int bar = 0;
    for (int i = 0; i < 4; ++i, ++bar) {  // intro: the engine of the piece, a running bass
        s.Bass(bar, a[i], "xxoxxxoxxxoxxxox", 0.6f);
        s.Drums(bar, Kind::Hat, "x.x.x.x.x.x.x.x.", 0.4f, 0.3f);
        if (i >= 2) s.Drums(bar, Kind::Kick, "X...X...X...X...", 0.8f);
    }
    for (int part = 0; part < 3; ++part) {
        s.Drums(bar, Kind::Crash, "x...............", 0.7f);
        for (int i = 0; i < 8; ++i, ++bar) {
            const int* prog = part == 1 ? b : a;
            int c = prog[i];
            breakbeat(bar, i == 7);
            s.Bass(bar, c, "xxoxxxoxxxoxxxox", 0.65f);
            s.Chord(bar, c, 1, Kind::Pad, 0, 0.4f);
            s.Arp(bar, c, "x.xx.xx.x.xx.xx.", Kind::Pluck, 1, 0.3f, -0.35f);
            if (part > 0)
                s.Melody(bar, c, part == 1 ? "x.x.x.x.x---x.x." : "x-x-x.x.x-x-x---", PhraseSeed(7 + uint32_t(part), i),
                         Kind::Lead, 0.5f, 7, 15);
        }
    }
    for (int i = 0; i < 4; ++i, ++bar) {  // a break: the bells over held chords and a heartbeat
        s.Chord(bar, c2[i], 1, Kind::Pad, 0, 0.7f);
        s.Drums(bar, Kind::Kick, "X.....x.........", 0.7f);
        s.Melody(bar, c2[i], "x---x---x---x-x-", 60 + uint32_t(i), Kind::Bell, 0.45f, 9, 16);
        s.Bass(bar, c2[i], "x---------------", 0.55f);
        if (i == 3) s.Drums(bar, Kind::Snare, "x.x.x.x.xxxxxxxx", 0.5f);
    }
    s.Drums(bar, Kind::Crash, "x...............", 0.7f);
    for (int i = 0; i < 8; ++i, ++bar) {  // the last part: everything
        int c = c2[i];
        breakbeat(bar, i == 7);
        s.Bass(bar, c, "xxoxxxoxxxoxxxox", 0.65f);
        s.Chord(bar, c, 1, Kind::Pad, 0, 0.5f);
        s.Arp(bar, c, "xxxxxxxxxxxxxxxx", Kind::Pluck, 1, 0.28f, -0.35f);
        s.Melody(bar, c, "x-x-x.x.x-x-x---", PhraseSeed(10, i), Kind::Lead, 0.5f, 9, 16);
    }
    s.Finish(float(bar), true);
    return t;
}

MusicTracks::Track Cutscene() {
    MusicTracks::Track t;
    t.name = "cutscene";
    Score s(t, 84, 48, kMinor);  // C minor, slow
    const int prog[11] = {0, 5, 3, 4, 0, 6, 5, 4, 3, 5, 4};
    int bar = 0;
    for (int i = 0; i < 11; ++i) {  // two bars to a chord
        int c = prog[i];
        for (int h = 0; h < 2; ++h, ++bar) {
            if (h == 0) {
                s.Chord(bar, c, 2, Kind::Pad, 0, 0.75f);
                s.Bass(bar, c, "x---------------", 0.6f);
                if (i % 2 == 0) s.Drums(bar, Kind::Crash, "x...............", 0.4f);
            }
            s.Drums(bar, Kind::Kick, i < 2 ? "X..............." : "X..x......X.....", 0.6f);
            if (i >= 4) s.Drums(bar, Kind::Hat, "..x...x...x...x.", 0.25f, 0.3f);
            s.Melody(bar, c, h ? "x-------x---x---" : "x-----x-x-------", 80 + uint32_t(i % 4) * 2 + uint32_t(h),
                     i >= 6 ? Kind::Lead : Kind::Bell, i >= 6 ? 0.4f : 0.45f, 9, 15);
            if (i >= 4) s.Arp(bar, c, "x..x..x..x..x.x.", Kind::Pluck, 1, 0.25f, -0.35f);
        }
    }
    s.Finish(float(bar), true);
    return t;
}

MusicTracks::Track WinSting() {
    MusicTracks::Track t;
    t.name = "win-sting";
    Score s(t, 120, 60, kMajor);  // C major, a rising fanfare
    const int run[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        s.Add(Kind::Lead, 0, float(k) * 2, k == 3 ? 12 : 1.6f, run[k], 0.6f);
        s.Add(Kind::Pluck, 0, float(k) * 2, 1.5f, run[k] - 12, 0.4f, -0.3f);
    }
    s.Add(Kind::Bell, 0, 6, 8, 84, 0.5f, 0.25f);
    s.Add(Kind::Bell, 0, 10, 8, 88, 0.35f, -0.25f);
    for (int m : {60, 64, 67, 72}) s.Add(Kind::Pad, 0, 6, 14, m, 0.7f);
    s.Add(Kind::Bass, 0, 6, 12, 36, 0.75f);
    s.Drums(0, Kind::Snare, "x.x.x.", 0.45f);
    s.Drums(0, Kind::Kick, "......x.........", 1.0f);
    s.Drums(0, Kind::Crash, "......x.........", 0.8f);
    s.Finish(1.25f, false);
    return t;
}

MusicTracks::Track LossSting() {
    MusicTracks::Track t;
    t.name = "loss-sting";
    Score s(t, 100, 48, kMinor);  // C minor, falling
    const int fall[5] = {67, 65, 63, 62, 60};
    for (int k = 0; k < 5; ++k) s.Add(Kind::Lead, 0, float(k) * 2, k == 4 ? 10 : 1.8f, fall[k], 0.5f);
    for (int m : {48, 51, 55}) s.Add(Kind::Pad, 0, 0, 16, m, 0.7f);
    s.Add(Kind::Bass, 0, 8, 10, 36, 0.8f);
    s.Add(Kind::Bell, 0, 8, 6, 60, 0.35f, 0.2f);
    s.Drums(0, Kind::Kick, "........X.......", 1.0f);
    s.Finish(1.3f, false);
    return t;
}

const std::map<std::string, MusicTracks::Track>& All() {
    static const std::map<std::string, MusicTracks::Track> tracks = [] {
        std::map<std::string, MusicTracks::Track> m;
        for (auto make : {MenuTheme, Fight, Chase, Cutscene, WinSting, LossSting}) {
            MusicTracks::Track t = make();
            std::string name = t.name;
            m.emplace(name, std::move(t));
        }
        return m;
    }();
    return tracks;
}

}  // namespace

const MusicTracks::Track* MusicTracks::Find(const std::string& name) {
    const auto& all = All();
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

std::vector<std::string> MusicTracks::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : All()) out.push_back(k);
    return out;
}

}  // namespace frontend
