/*
 * Connects a Mixer to the page's audio output. Start opens the audio context, builds the mixer at
 * the context's rate and publishes it in g_mixer; from then on the browser asks for each buffer
 * through streak_mix. The seed and the paused state may be set earlier and are applied when the
 * mixer is made.
 */
#include "frontend/web/WebAudio.hpp"

#include <emscripten.h>

#include <cstring>

namespace {

frontend::Mixer* g_mixer = nullptr;  // the one the page's audio callback mixes from

EM_JS(int, streak_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        Module.streakAudio = { ctx: new Context(), node: null, paused: false };
        return Module.streakAudio.ctx.sampleRate | 0;
    } catch (e) {
        // A rate of 0 means no sound: Available stays false and the other calls do nothing to the
        // output.
        return 0;
    }
});
EM_JS(void, streak_audio_start, (int frames), {
    const a = Module.streakAudio;
    if (!a) return;
    if (!a.node) {
        const node = a.ctx.createScriptProcessor(frames, 1, 2);
        // Two 4-byte floats for each frame: 16384 bytes for 2048 frames.
        const buffer = Module._malloc(frames * 8);
        node.onaudioprocess = (ev) => {
            const out = ev.outputBuffer;
            const n = Math.min(out.length, frames);
            Module._streak_mix(buffer, n);
            const left = out.getChannelData(0), right = out.getChannelData(1);
            const at = buffer >> 2;
            for (let i = 0; i < n; ++i) {
                // The heap view is indexed in floats, hence the byte address shifted by 2; the
                // interleaved pairs are split into the page's separate channels.
                left[i] = HEAPF32[at + 2 * i];
                right[i] = HEAPF32[at + 2 * i + 1];
            }
        };
        node.connect(a.ctx.destination);
        a.node = node;
    }
    if (!a.paused && a.ctx.state !== "running") a.ctx.resume().catch(() => {});
});
EM_JS(void, streak_audio_pause, (int paused), {
    const a = Module.streakAudio;
    if (!a) return;
    a.paused = !!paused;
    // A context made inside a tap runs at once: one made while the game is paused is held still.
    if (!a.node && !paused) return;
    (paused ? a.ctx.suspend() : a.ctx.resume()).catch(() => {});
});
EM_JS(int, streak_audio_started, (), {
    const a = Module.streakAudio;
    return a && a.node && a.ctx.state === "running" ? 1 : 0;
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void streak_mix(float* out, int frames) {
    if (g_mixer) g_mixer->Mix(out, frames);
    else std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
}

namespace frontend {

WebAudio::~WebAudio() {
    // Later callbacks then write silence instead of reaching a destroyed mixer.
    if (mixer_ && g_mixer == mixer_.get()) g_mixer = nullptr;
}

void WebAudio::Seed(uint64_t seed) {
    seed_ = seed;
    if (mixer_) mixer_->Seed(seed);
}

void WebAudio::Start() {
    if (!opened_) {
        // Set before the attempt, so a failed opening is not tried again at every tap.
        opened_ = true;
        rate_ = streak_audio_open();
        if (Available()) {
            mixer_ = std::make_unique<Mixer>(rate_);
            mixer_->Seed(seed_);
            g_mixer = mixer_.get();
            // Must come before streak_audio_start, which resumes the context unless it is marked
            // paused.
            if (paused_) streak_audio_pause(1);
        }
    }
    if (Available()) streak_audio_start(kBufferFrames);
}

void WebAudio::SetPaused(bool paused) {
    paused_ = paused;
    if (Available()) streak_audio_pause(paused ? 1 : 0);
}

bool WebAudio::Started() const { return Available() && streak_audio_started() != 0; }

void WebAudio::MixInto(float* out, int frames) { streak_mix(out, frames); }

}  // namespace frontend
