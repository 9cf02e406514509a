#pragma once
#include <SDL2/SDL.h>

#include <glm/glm.hpp>
#include <string>

namespace frontend {

// The SDL window with its OpenGL ES 3.0 context.
class GameWindow {
public:
    struct Config {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool hidden = false;
        // Accept SDL's offscreen video driver (benchmarks). Otherwise a machine with no display is refused.
        bool allowOffscreen = false;
        bool vsync = true;
        // 4x multisampling when a GPU draws (never on a software renderer).
        bool multisample = true;
    };
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;

    // False with `error` set when there is no display or no GL ES 3 context.
    bool Open(const Config& config, std::string& error);
    void ToggleFullscreen();
    void Swap() { SDL_GL_SwapWindow(window_); }
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    SDL_Window* Handle() const { return window_; }
    bool VsyncOn() const { return vsync_; }
    const std::string& VideoDriver() const { return driver_; }
    // The samples a pixel of the window has: 4 with multisampling, 0 without.
    int Samples() const { return samples_; }

private:
    bool MakeWindow(const Config& c, Uint32 flags, int samples, std::string& error);
    void Close();
    // The context's GL_RENDERER names a software renderer.
    bool SoftwareRenderer() const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool video_ = false;
    std::string driver_;
    int samples_ = 0;
};

}  // namespace frontend
