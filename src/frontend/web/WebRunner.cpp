#include "frontend/web/WebRunner.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "frontend/common/CanvasLayout.hpp"
#include "frontend/common/PointerTarget.hpp"
#include "frontend/gl/PresentedFrame.hpp"
#include "frontend/gl/ScreenSurvey.hpp"
#include "frontend/web/WebAudio.hpp"
#include "frontend/web/WebBench.hpp"
#include "frontend/web/WebInput.hpp"
#include "frontend/web/WebPage.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/ui/Widgets.hpp"
#include "platform/store/Preferences.hpp"

namespace frontend {

namespace {

// Everything of the running page; it lives as long as the page. It only pumps the browser into the
// presented frame: the canvas's size, the page's visibility, touches and keys, the GL context's loss.
struct WebGame {
    WebGame(platform::Engine& e, const RunOptions& o) : engine(e), input(e), frame(e, o, input) {
        audio.Seed(o.seed.value_or(platform::Engine::kDefaultSeed));
    }
    platform::Engine& engine;
    WebInput input;
    PresentedFrame frame;
    WebAudio audio;
    glm::ivec2 pixels{1, 1};
    double last = 0.0;
    bool focused = true;
    bool tapped = false;
    bool over = false;

    void End() {
        over = true;
        emscripten_cancel_main_loop();
        audio.SetPaused(true);
        WebPage::Ended(frame.Finish());
    }

    // Seen and held landscape, with a GL context to draw with: the game is the player's focus. Otherwise
    // it pauses as on the desktop's focus loss, and what was held lets go.
    void FollowFocus() {
        bool now = WebPage::Visible() && WebPage::Landscape() && !frame.ContextLost();
        if (now == focused) return;
        focused = now;
        audio.SetPaused(!now);
        frame.Focus(now);
    }

    void Frame() {
        if (over) return;
        if (frame.Over()) return End();
        double now = emscripten_get_now();
        double elapsed = (now - last) / 1000.0;
        last = now;
        pixels = WebPage::FitCanvas();
        input.SetCanvas(pixels, WebPage::PixelRatio());
        engine.pixelsPerPoint = float(WebPage::PixelRatio());
        FollowFocus();
        // Before the first tap the page may not play sound: one-shots are dropped.
        if (!frame.Frame(elapsed, pixels, audio.Started() ? &audio.GetMixer() : nullptr)) return End();
        WebBench::FrameWork(emscripten_get_now() - now, frame.drawMs);
    }
};

WebGame* g_game = nullptr;

// Where a widget (or the ad overlay's close button) is on the page: what a player sees, for the page's
// tests to tap. Set up once at start.
EM_JS(void, streak_define_widget_lookup, (), {
    const onPage = (at) => {
        if (!at) return null;
        const r = Module.canvas.getBoundingClientRect();
        const v = HEAPF32.subarray(at >> 2, (at >> 2) + 4);
        return { x: r.left + v[0], y: r.top + v[1], width: v[2], height: v[3] };
    };
    Module.streakWidgetRect = (name) => {
        const bytes = lengthBytesUTF8(name) + 1;
        const text = _malloc(bytes);
        stringToUTF8(name, text, bytes);
        const at = _streak_widget_rect(text);
        _free(text);
        return onPage(at);
    };
    Module.streakPointerTarget = (x, y) => {
        const r = Module.canvas.getBoundingClientRect();
        return UTF8ToString(_streak_pointer_target(x - r.left, y - r.top));
    };
    Module.streakAdCloseRect = (earned) => onPage(_streak_ad_close_rect(earned ? 1 : 0));
    // Every control and text on screen now (ScreenSurvey), rectangles moved to the page's CSS pixels.
    Module.streakSurvey = () => {
        const r = Module.canvas.getBoundingClientRect();
        const move = (v) => v && [r.left + v[0], r.top + v[1], v[2], v[3]];
        return JSON.parse(UTF8ToString(_streak_survey())).map((w) => {
            for (const k of ["drawn", "touch", "block", "within"]) if (w[k]) w[k] = move(w[k]);
            return w;
        });
    };
    Module.streakState = () => _streak_state();
    Module.streakBenchLevel = (first, count) => _streak_bench_level(first, count);
    Module.streakBenchLoadLevel = (number) => _streak_bench_load_level(number);
    Module.streakHeapInUse = () => _streak_heap_in_use();
    // The session as a script (the page's ?record=1), for the headless runner to play back.
    Module.streakRecording = () => {
        _streak_flush_recording();
        try { return FS.readFile("/recording.txt", { encoding: "utf8" }); } catch (e) { return null; }
    };
});

void OnFrame(void* game) { static_cast<WebGame*>(game)->Frame(); }

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent*, void* game) {
    // Animation frames stop in a hidden page, so the pause is made here and not in the next frame.
    static_cast<WebGame*>(game)->FollowFocus();
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* game) {
    static_cast<WebGame*>(game)->FollowFocus();
    return EM_FALSE;
}

// Leaving full screen (the system's back gesture, a swipe) pauses the level as hiding the page does; the
// focus comes back in the next frame, with the pause panel up.
EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* ev, void* game) {
    auto* g = static_cast<WebGame*>(game);
    if (ev->isFullscreen || !g->focused) return EM_FALSE;
    g->focused = false;
    g->frame.Focus(false);
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* game) {
    auto* g = static_cast<WebGame*>(game);
    g->frame.LoseContext();
    g->FollowFocus();
    return EM_TRUE;  // the page wants it back (a restored event follows)
}

// Emscripten's GL layer enables its extensions once per context; a restored context has none enabled.
EM_JS(void, streak_reenable_gl_extensions, (), {
    if (!GL.currentContext) return;
    GL.currentContext.initExtensionsDone = false;
    GL.initExtensions(GL.currentContext);
});

EM_BOOL OnContextRestored(int, const void*, void* game) {
    auto* g = static_cast<WebGame*>(game);
    streak_reenable_gl_extensions();
    std::string error;
    if (!g->frame.RestoreContext(error)) {
        std::fprintf(stderr, "streak: the renderer cannot start again: %s\n", error.c_str());
        WebPage::ShowError("The game cannot draw again: " + error);
        return EM_TRUE;
    }
    g->engine.events.Emit("gl", {{"context", "restored"}});
    g->FollowFocus();
    return EM_TRUE;
}

// A canvas rectangle (x, y of its bottom-left, width, height) of `layout` as CSS pixels from the canvas's
// top-left (x, y, width, height) in `out`.
float* ToCss(const CanvasLayout& layout, glm::vec4 r, float* out) {
    double ratio = WebPage::PixelRatio();
    glm::vec2 topLeft = layout.ToWindow({r.x, r.y + r.w});
    glm::vec2 bottomRight = layout.ToWindow({r.x + r.z, r.y});
    out[0] = float(topLeft.x / ratio);
    out[1] = float(topLeft.y / ratio);
    out[2] = float((bottomRight.x - topLeft.x) / ratio);
    out[3] = float((bottomRight.y - topLeft.y) / ratio);
    return out;
}

}  // namespace

// The rectangle (CSS pixels from the canvas's top-left: x, y, width, height) of the first active widget
// whose object is named `name`, or null. It is where the widget is drawn and where a finger presses it.
extern "C" EMSCRIPTEN_KEEPALIVE float* streak_widget_rect(const char* name) {
    static float rect[4];
    if (!g_game) return nullptr;
    platform::Engine& e = g_game->engine;
    glm::vec2 window(g_game->frame.Pixels());
    for (platform::Scene* s : {&e.scenes.Current(), &e.scenes.Persistent()})
        for (auto& o : s->Objects()) {
            if (o->name != name || !o->ActiveInHierarchy()) continue;
            for (auto& c : o->Components())
                if (auto* w = dynamic_cast<platform::Widget*>(c.get()); w && w->Enabled()) {
                    CanvasLayout layout = CanvasLayout::ForWidget(e, *w, window);
                    return ToCss(layout, layout.RectOf(*w), rect);
                }
        }
    return nullptr;
}

// The name of the object a finger at (`cssX`, `cssY`) from the canvas's top-left would land on, "" when
// it lands on the world; the pointer's own rule (the page's tests hold it against the rectangles above).
extern "C" EMSCRIPTEN_KEEPALIVE const char* streak_pointer_target(float cssX, float cssY) {
    static std::string name;
    if (!g_game) return "";
    double ratio = WebPage::PixelRatio();
    PointerTarget t = PointerTarget::At(g_game->engine, glm::vec2(g_game->frame.Pixels()),
                                        glm::vec2(float(cssX * ratio), float(cssY * ratio)));
    platform::Component* control = t.button ? static_cast<platform::Component*>(t.button)
                                   : t.slider ? static_cast<platform::Component*>(t.slider)
                                   : t.joystick ? static_cast<platform::Component*>(t.joystick) : nullptr;
    name = t.kind == PointerTarget::Kind::Banner ? "banner"
           : control                            ? control->GetObject().name
           : t.object                           ? t.object->name : "";
    return name.c_str();
}

// What ScreenSurvey sees now, as JSON (points are CSS pixels from the canvas's top-left).
extern "C" EMSCRIPTEN_KEEPALIVE const char* streak_survey() {
    static std::string text;
    if (!g_game || !g_game->frame.Renderer()) return "[]";
    text = SurveyScreens(g_game->engine, g_game->frame.Renderer()->Ui(), g_game->frame.Ad(),
                         glm::vec2(g_game->frame.Pixels())).dump();
    return text.c_str();
}

// The close button of the ad overlay that shows, once it can be closed (CSS pixels, as above), or null.
// With `earned`, a rewarded video's button only once its countdown has run.
extern "C" EMSCRIPTEN_KEEPALIVE float* streak_ad_close_rect(int earned) {
    static float rect[4];
    if (!g_game) return nullptr;
    const AdOverlay& ad = g_game->frame.Ad();
    if (ad.Showing() == AdOverlay::Kind::None || !ad.CanClose()) return nullptr;
    if (earned && ad.Showing() == AdOverlay::Kind::Rewarded && !ad.RewardEarned()) return nullptr;
    CanvasLayout layout(glm::vec2(g_game->frame.Pixels()));
    return ToCss(layout, AdOverlay::CloseButtonRect(layout.Extent()), rect);
}

// Writes a state event now, as a script's "state" line does (the page's tests ask for it).
extern "C" EMSCRIPTEN_KEEPALIVE void streak_state() {
    if (g_game) g_game->engine.events.Emit("state", platform::StateReport::Collect());
}

// Times the renderer on the running level (the benchmark's page asks for it); the figures come as an event.
extern "C" EMSCRIPTEN_KEEPALIVE void streak_bench_level(int first, int count) {
    if (g_game && g_game->frame.Renderer()) WebBench::LevelFrames(g_game->engine, *g_game->frame.Renderer(), first, count);
}

// The benchmark's level loads and memory figures (bytes of the game's heap in use).
extern "C" EMSCRIPTEN_KEEPALIVE void streak_bench_load_level(int number) {
    if (WebBench::loadLevel) WebBench::loadLevel(number);
}
extern "C" EMSCRIPTEN_KEEPALIVE double streak_heap_in_use() { return WebBench::HeapInUse(); }

// The session recorded so far (?record=1): what has been written reaches the page's file system.
extern "C" EMSCRIPTEN_KEEPALIVE void streak_flush_recording() {
    if (g_game) g_game->frame.Loop().Recorder().Flush();
}

int RunWeb(platform::Engine& e, const RunOptions& o) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attrs);
    if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        WebPage::ShowError("This browser cannot show the game: it has no WebGL 2.");
        WebPage::Ended(1);
        return 1;
    }

    auto* game = new WebGame(e, o);  // the page's, to its end
    g_game = game;
    streak_define_widget_lookup();
    std::string error, warning;
    if (!game->frame.Init(error, warning)) {
        std::fprintf(stderr, "streak: the renderer cannot start: %s\n", error.c_str());
        WebPage::ShowError("The game cannot start: " + error);
        WebPage::Ended(1);
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "streak: %s\n", warning.c_str());
    if (!game->frame.Start([](const std::string& address) { WebPage::Open(address); })) {
        WebPage::Ended(game->frame.Finish());
        return 0;
    }

    // Every save of the progress store (one at the end of a frame that wrote) goes through to the browser's
    // store at once.
    if (e.prefs) e.prefs->onCommit = [] { WebPage::SyncStorage(); };
    WebPage::SyncStorage();  // a progress file moved aside at start is kept as well

    game->input.onGesture = [game] {
        game->audio.Start();
        if (!game->tapped) {
            game->tapped = true;
            WebPage::RequestFullscreen();
        }
    };
    // Browsers let a page vibrate only once it has been tapped.
    game->frame.vibrate = [game](int ms) {
        if (game->tapped) WebPage::Vibrate(ms);
    };
    emscripten_set_visibilitychange_callback(game, EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, game, EM_FALSE, OnResize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, game, EM_FALSE, OnFullscreenChange);
    emscripten_set_webglcontextlost_callback("#canvas", game, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", game, EM_FALSE, OnContextRestored);

    game->pixels = WebPage::FitCanvas();
    game->input.SetCanvas(game->pixels, WebPage::PixelRatio());
    e.pixelsPerPoint = float(WebPage::PixelRatio());
    game->last = emscripten_get_now();
    game->FollowFocus();
    emscripten_set_main_loop_arg(OnFrame, game, 0, EM_FALSE);
    return 0;
}

}  // namespace frontend
