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

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool video_ = false;
    std::string driver_;
};

}  // namespace frontend
