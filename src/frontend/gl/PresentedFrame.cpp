#include "frontend/gl/PresentedFrame.hpp"

#include <algorithm>
#include <chrono>

#include "frontend/common/CanvasLayout.hpp"
#include "frontend/sound/Mixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"

namespace frontend {

PresentedFrame::PresentedFrame(platform::Engine& engine, const RunOptions& options, FrontendInput& input)
    : engine_(engine), input_(input), options_(options), loop_(engine, options_) {
    overlays_.ad = &ad_;
    input_.pointer.onPress = [this](const std::string& name) { loop_.Recorder().Pressed(name); };
    // The ad overlays are modal: while one shows, every pointer is its (the close button's look, its press).
    input_.pointer.overlay = [this](WidgetPointer::Phase phase, glm::vec2 p) {
        if (ad_.Showing() == AdOverlay::Kind::None) return false;
        glm::vec4 close = AdOverlay::CloseTouchRect(CanvasLayout::ForWindow(engine_, glm::vec2(pixels_)));
        if (phase == WidgetPointer::Phase::Move) {
            ad_.closePressed = ad_.CanClose() && RectContains(close, p);
            return true;
        }
        return ad_.Pointer(platform::Ads::Of(engine_), phase == WidgetPointer::Phase::Up, p, close);
    };
}

bool PresentedFrame::Init(std::string& error, std::string& warning) {
    renderer_ = std::make_unique<FrameRenderer>();
    return renderer_->Init(error, warning);
}

bool PresentedFrame::Init(FontAtlas font, const std::string& fontError, std::string& error, std::string& warning,
                          const std::function<void(const char*)>& onStep) {
    renderer_ = std::make_unique<FrameRenderer>();
    return renderer_->Init(std::move(font), fontError, error, warning, onStep);
}

bool PresentedFrame::Start(std::function<void(const std::string& address)> open) {
    if (!loop_.Start()) return false;
    // A script decides how rewarded videos end (its "rewarded" lines), as it does headless; a player closes
    // the overlays.
    platform::Ads::Of(engine_).overlayDriven = !loop_.Scripted() && !options_.autoplay;
    engine_.services->opener = std::move(open);
    return true;
}

void PresentedFrame::Focus(bool focused) {
    if (!focused) input_.ReleaseAll(engine_);
    engine_.SetFocused(focused);
}

bool PresentedFrame::Frame(double realSeconds, glm::ivec2 pixels, Mixer* mixer) {
    float dt = std::clamp(float(realSeconds), 0.001f, kLongestFrame);
    // A script plays out frame for frame as it does headless, so that the same script gives the same game
    // on a screen; a player gets real frame times.
    if (loop_.Frames() == 0 || loop_.Scripted()) dt = kScriptFrame;
    pixels_ = glm::max(pixels, glm::ivec2(1));

    platform::Ads& ads = platform::Ads::Of(engine_);
    input_.keysBlocked = ad_.Showing() != AdOverlay::Kind::None;
    if (input_.escapeWhileBlocked) {
        input_.escapeWhileBlocked = false;
        ad_.Close(ads);
    }

    // The built-in player plays on until the level ends; the panels' buttons are then the player's.
    if (!loop_.Step(dt)) return false;
    const bool first = loop_.Frames() == 1;
    if (first && onFirstFrame) onFirstFrame("first-update");

    if (mixer) mixer->Feed(engine_);
    else engine_.sounds.Drop();
    if (int ms = haptics_.Pulse(engine_); ms > 0 && vibrate) vibrate(ms);

    ad_.Update(ads, dt);
    bool modal = ad_.Showing() != AdOverlay::Kind::None;
    if (modal && !wasModal_) input_.ReleaseAll(engine_);  // an ad opened: whatever the player held lets go
    wasModal_ = modal;

    Redraw();
    if (first && onFirstFrame) onFirstFrame("first-draw");
    return true;
}

void PresentedFrame::Redraw() {
    if (!renderer_) return;
    auto start = std::chrono::steady_clock::now();
    overlays_.banner = platform::Ads::Of(engine_).bannerShown;
    overlays_.stats = stats;
    renderer_->Draw(engine_, pixels_, overlays_);
    drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PresentedFrame::LoseContext() {
    // The old objects' deletes go to a lost context, which ignores them.
    renderer_.reset();
}

bool PresentedFrame::RestoreContext(std::string& error) {
    std::string warning;
    renderer_ = std::make_unique<FrameRenderer>();
    if (renderer_->Init(error, warning)) return true;
    renderer_.reset();
    return false;
}

}  // namespace frontend
