#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "frontend/gl/SceneRenderer.hpp"
#include "frontend/gl/UiRenderer.hpp"

namespace platform {
class Engine;
}

namespace frontend {

// One picture of the game: the world, then the screens and overlays over it.
class FrameRenderer {
public:
    // Needs a current GL ES 3 context. `warning` says what works only in part (a missing font). `onStep`, when
    // set, hears the name of each part of the set-up as it finishes (the window's start-up times).
    bool Init(std::string& error, std::string& warning, const std::function<void(const char*)>& onStep = {});
    // The same with the font already baked by BakeFont (`fontError` its error), for a caller that baked it
    // on another thread while the window opened.
    bool Init(FontAtlas font, const std::string& fontError, std::string& error, std::string& warning,
              const std::function<void(const char*)>& onStep = {});

    // The game's text face, DejaVu Sans and its bold (FindFont), baked into an atlas. Needs no GL: any thread
    // may bake it. Not loaded, with `error` saying why, when the fonts cannot be read.
    static FontAtlas BakeFont(std::string& error);
    void Draw(platform::Engine& engine, glm::ivec2 pixels, const UiRenderer::Overlays& overlays);
    int DrawCalls() const { return drawCalls_; }
    const SceneRenderer& Scene() const { return scene_; }
    SceneRenderer& Scene() { return scene_; }
    const UiRenderer& Ui() const { return ui_; }

    // The DejaVu font file `fileName` ("DejaVuSans.ttf"): beside the program (fonts/), in the build's copy,
    // or in the system's fonts package. Empty when none is found.
    static std::string FindFont(const std::string& fileName);

private:
    SceneRenderer scene_;
    UiRenderer ui_;
    int drawCalls_ = 0;
    long long framesDrawn_ = 0;
};

}  // namespace frontend
