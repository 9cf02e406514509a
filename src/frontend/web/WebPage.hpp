#pragma once
#include <glm/glm.hpp>
#include <string>

namespace frontend {

// What the game asks of the page around it (index.html holds the page's side of each call).
class WebPage {
public:
    // Sizes the canvas's drawing buffer to its shown size times the device pixel ratio (so it stays sharp
    // on a phone), and returns that size in pixels. Follows resizes and rotation.
    static glm::ivec2 FitCanvas();
    // Canvas pixels per CSS pixel, as FitCanvas last set them.
    static double PixelRatio();
    // The page can be seen (not a hidden tab, a locked phone or another app in front) and is held
    // landscape; otherwise the game counts as unfocused and the page shows "turn your phone" when upright.
    static bool Visible();
    static bool Landscape();
    // Opens a web address in a new tab.
    static void Open(const std::string& address);
    // Asks for full screen and then locks the screen landscape (honoured only inside a tap, and not by
    // every browser).
    static void RequestFullscreen();
    // A short vibration, where the browser has one (navigator.vibrate).
    static void Vibrate(int ms);
    // Writes the progress directory through to the browser's persistent store.
    static void SyncStorage();
    // Hands one event line (JSON) to the page: the console and the page's hook.
    static void Event(const std::string& line);
    // The run is over with exit status `status` (the page records it; the picture stays).
    static void Ended(int status);
    // The page cannot show the game at all (no WebGL 2): it says why instead.
    static void ShowError(const std::string& text);
};

}  // namespace frontend
