/*
 * Carries the game's calls over to JavaScript: the static methods forward to EM_JS functions,
 * passing strings as C pointers and turning ints into bools. Fitting the canvas leaves its ratio
 * on Module, where the pixel ratio is read back, so a fit has to come first; until then the ratio
 * reads 1. The page's hooks on Module are optional: without them a sync or an end does nothing,
 * while events and errors go to the console.
 */
#include "frontend/web/WebPage.hpp"

#include <emscripten.h>

namespace {

// Both sizes come back in one double, exact while the height stays below 65536: 390 x 844 CSS
// pixels at ratio 3 give 1170 * 65536 + 2532 = 76679652. Width and height are written only on a
// change, because assigning either one clears the canvas. The stored ratio is taken from the
// rounded width, so it matches the real buffer.
EM_JS(double, streak_fit_canvas, (), {
    const c = Module.canvas;
    const ratio = window.devicePixelRatio || 1;
    const r = c.getBoundingClientRect();
    const w = Math.max(1, Math.round(r.width * ratio)), h = Math.max(1, Math.round(r.height * ratio));
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
    Module.streakPixelRatio = w / Math.max(1, r.width);
    return w * 65536 + h;
});
EM_JS(double, streak_pixel_ratio, (), { return Module.streakPixelRatio || 1; });
EM_JS(int, streak_visible, (), { return document.visibilityState !== "hidden" ? 1 : 0; });
EM_JS(int, streak_landscape, (), { return window.innerWidth >= window.innerHeight ? 1 : 0; });
EM_JS(void, streak_open, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});
EM_JS(void, streak_fullscreen, (), {
    const d = document.documentElement;
    if (document.fullscreenElement || !d.requestFullscreen) return;
    try {
        // Held landscape where the browser lets a page lock it (in full screen, on a phone).
        const lock = () => screen.orientation && screen.orientation.lock ? screen.orientation.lock("landscape") : null;
        const p = d.requestFullscreen({ navigationUI: "hide" });
        // The lock waits for full screen to be granted; a refusal of either is swallowed, and a
        // browser that returns no promise skips the lock.
        if (p && p.then) p.then(lock).catch(() => {});
    } catch (e) {}
});
EM_JS(void, streak_vibrate, (int ms), {
    if (!navigator.vibrate || (navigator.userActivation && !navigator.userActivation.hasBeenActive)) return;
    try {
        // vibrate() returns false when refused, so the counter holds accepted calls only.
        if (navigator.vibrate(ms)) Module.streakVibrations = (Module.streakVibrations || 0) + 1;
    } catch (e) {}
});
EM_JS(void, streak_sync_storage, (), { if (Module.streakSync) Module.streakSync(); });
EM_JS(void, streak_event, (const char* line), {
    const text = UTF8ToString(line);
    if (Module.streakEvent) Module.streakEvent(text); else console.log(text);
});
EM_JS(void, streak_ended, (int status), { if (Module.streakEnded) Module.streakEnded(status); });
EM_JS(void, streak_show_error, (const char* text), {
    if (Module.streakShowError) Module.streakShowError(UTF8ToString(text));
    else console.error(UTF8ToString(text));
});

}  // namespace

namespace frontend {

glm::ivec2 WebPage::FitCanvas() {
    double packed = streak_fit_canvas();
    // Truncating the division drops the height and leaves the width; what remains is the height
    // (76679652 gives 1170 and 2532).
    int w = int(packed / 65536.0), h = int(packed - double(w) * 65536.0);
    return {w, h};
}
double WebPage::PixelRatio() { return streak_pixel_ratio(); }
bool WebPage::Visible() { return streak_visible() != 0; }
bool WebPage::Landscape() { return streak_landscape() != 0; }
void WebPage::Open(const std::string& address) { streak_open(address.c_str()); }
void WebPage::RequestFullscreen() { streak_fullscreen(); }
void WebPage::Vibrate(int ms) { streak_vibrate(ms); }
void WebPage::SyncStorage() { streak_sync_storage(); }
void WebPage::Event(const std::string& line) { streak_event(line.c_str()); }
void WebPage::Ended(int status) { streak_ended(status); }
void WebPage::ShowError(const std::string& text) { streak_show_error(text.c_str()); }

}  // namespace frontend
