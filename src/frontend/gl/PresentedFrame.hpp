#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "frontend/common/FrontendInput.hpp"
#include "frontend/common/Haptics.hpp"
#include "frontend/common/RunLoop.hpp"
#include "frontend/gl/AdOverlay.hpp"
#include "frontend/gl/FrameRenderer.hpp"

namespace platform {
class Engine;
}

namespace frontend {

class Mixer;

// One presented frame of the game, the same for every frontend with a screen (the desktop window, the
// page): the run loop's step, the sound fed, the ad overlays followed, the world and the screens drawn.
// A frontend opens its platform's window and GL context, calls Init and Start once, pumps its platform's
// events into Input() (and Focus), calls Frame once per displayed frame and presents what it drew, and
// calls Finish at the end. Nothing here knows SDL or the browser.
class PresentedFrame {
public:
    PresentedFrame(platform::Engine& engine, const RunOptions& options, FrontendInput& input);

    // Needs a current GL ES 3 context. The font is baked here, or handed over already baked (`fontError`
    // its error) by a caller that baked it on another thread; `onStep` as FrameRenderer::Init.
    bool Init(std::string& error, std::string& warning);
    bool Init(FontAtlas font, const std::string& fontError, std::string& error, std::string& warning,
              const std::function<void(const char*)>& onStep = {});
    // Starts the run (its script, its recording). `open` opens a web address the platform's way. False
    // when the run is over before its first frame (Finish says the status).
    bool Start(std::function<void(const std::string& address)> open);

    // The platform says the game has the player's attention or has lost it (another window, a hidden
    // page): on a loss whatever was held lets go, and the level pauses.
    void Focus(bool focused);

    // True when no more frames are to run.
    bool Over() { return loop_.Over(); }
    // Runs one frame `realSeconds` after the last (a script's frames and the first are exactly 1/60 s; a
    // stall counts as 0.1 s) and draws it at `pixels` into the bound framebuffer, sound into `mixer`
    // (null: dropped). False when the run ended instead (nothing drawn). While the GL context is lost the
    // frame runs and nothing is drawn.
    bool Frame(double realSeconds, glm::ivec2 pixels, Mixer* mixer);
    // Draws the game as it stands again (a screenshot's picture into the back buffer).
    void Redraw();

    // The platform took the GL context away: every GL resource is gone with it, and none is touched
    // until Restore, which makes every one again (the renderer is built anew, so whatever it holds is).
    void LoseContext();
    bool RestoreContext(std::string& error);
    bool ContextLost() const { return !renderer_; }

    // The run's exit status once it is over.
    int Finish() { return loop_.Finish(); }

    RunLoop& Loop() { return loop_; }
    AdOverlay& Ad() { return ad_; }
    FrameRenderer* Renderer() { return renderer_.get(); }
    glm::ivec2 Pixels() const { return pixels_; }
    // The statistics line drawn over the game (empty: none).
    std::string stats;
    // Vibrates the device for `ms` milliseconds (the platform's way; unset: the device has none).
    std::function<void(int ms)> vibrate;
    // Hears "first-update" once the first frame has run and "first-draw" once it is drawn (the window's
    // start-up times).
    std::function<void(const char*)> onFirstFrame;
    // How long the last frame's drawing calls took on this thread, in milliseconds (the rest of a frame's
    // time is the game's step, its sound and its overlays; the page's budget figures part them).
    double drawMs = 0.0;

    static constexpr float kScriptFrame = 1.0f / 60.0f;
    static constexpr float kLongestFrame = 0.1f;

private:
    platform::Engine& engine_;
    FrontendInput& input_;
    RunOptions options_;  // the run's own copy: the page's run outlives the call that started it
    RunLoop loop_;
    std::unique_ptr<FrameRenderer> renderer_;
    AdOverlay ad_;
    UiRenderer::Overlays overlays_;
    Haptics haptics_;
    glm::ivec2 pixels_{1, 1};
    bool wasModal_ = false;
};

}  // namespace frontend
