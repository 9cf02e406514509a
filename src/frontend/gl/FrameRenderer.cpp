/*
 * Draws a frame in two layers that share one draw-call counter: the scene first, then the screens,
 * which are given the view the scene was drawn with. The font is found and baked without GL, then
 * handed to Init, which sets up the scene before the screens. Init has to succeed before Draw is
 * called.
 */
#include "frontend/gl/FrameRenderer.hpp"

#include <cstdlib>
#include <filesystem>

#include "frontend/gl/GlProgram.hpp"
#include "platform/core/Engine.hpp"

namespace frontend {

// The first place holding a regular file wins, so the environment variable overrides the rest.
std::string FrameRenderer::FindFont(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    if (const char* dir = std::getenv("STREAK_FONT_DIR"); dir && *dir) places.push_back(fs::path(dir) / fileName);
    // Beside the program: an installed game carries its fonts in fonts/ next to the executable.
    std::error_code exeError;
    // This link exists on Linux; where it cannot be read, the error code makes the place drop out
    // instead of throwing.
    if (fs::path exe = fs::read_symlink("/proc/self/exe", exeError); !exeError)
        places.push_back(exe.parent_path() / "fonts" / fileName);
#ifdef STREAK_FONT_DIR
    places.push_back(fs::path(STREAK_FONT_DIR) / fileName);
#endif
    places.push_back(fs::path("/usr/share/fonts/truetype/dejavu") / fileName);
    for (auto& p : places) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// When no regular face is found, the bare file name goes to Load, so that its error can name the
// file. Load's result is not returned: callers look at Loaded() or `error`.
FontAtlas FrameRenderer::BakeFont(std::string& error) {
    std::string regular = FindFont("DejaVuSans.ttf"), bold = FindFont("DejaVuSans-Bold.ttf");
    if (regular.empty()) regular = "DejaVuSans.ttf";
    if (bold.empty()) bold = regular;
    FontAtlas font;
    font.Load(regular, bold, error);
    return font;
}

bool FrameRenderer::Init(std::string& error, std::string& warning, const std::function<void(const char*)>& onStep) {
    std::string fontError;
    FontAtlas font = BakeFont(fontError);
    if (onStep) onStep("font-atlas");
    return Init(std::move(font), fontError, error, warning, onStep);
}

// A font that failed to bake does not stop the set-up here; it goes to ui_ with its error. A scene
// failure returns before ui_ is touched.
bool FrameRenderer::Init(FontAtlas font, const std::string& fontError, std::string& error, std::string& warning,
                         const std::function<void(const char*)>& onStep) {
    auto step = [&](const char* name) {
        if (onStep) onStep(name);
    };
    if (!scene_.Init(error)) return false;
    step("world-renderer");
    bool ok = ui_.Init(std::move(font), fontError, error, warning);
    step("screen-renderer");
    return ok;
}

void FrameRenderer::Draw(platform::Engine& e, glm::ivec2 pixels, const UiRenderer::Overlays& ov) {
    // The counter is one static shared by both renderers, so it is cleared before either draws.
    DrawCounter::Calls() = 0;
    scene_.Render(e, pixels);
    float time = float(e.clock.UnscaledTime());
    auto hero = SceneBatcher::LookModel(e);
    // Captures this call's locals by reference, so it may run only during the ui_.Draw below; each
    // Draw sets a new one.
    ui_.drawStand = [&](const std::string& look, glm::vec4 rect) { scene_.RenderStand(look, rect, pixels, time, hero); };
    ui_.Draw(e, pixels, scene_.LastView(), ov);
    drawCalls_ = DrawCounter::Calls();
    // The world's programs that the first frame did not need are compiled one a frame after it, so that
    // neither the first frame nor a later one waits on them all.
    if (framesDrawn_++ > 0) scene_.WarmUp();
}

}  // namespace frontend
