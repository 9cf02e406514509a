#include "frontend/desktop/GameWindow.hpp"

#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef STREAK_KEEP_GL_DRIVER_LOADED
#include <dlfcn.h>
#include <link.h>

#include <set>
#endif

namespace frontend {

#ifdef STREAK_KEEP_GL_DRIVER_LOADED
namespace {

// The shared objects mapped in the process now, by path.
std::set<std::string> LoadedObjects() {
    std::set<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &paths);
    return paths;
}

// Sanitizer builds only. The GL driver (Mesa's, loaded by EGL or GLX while the window opens) keeps blocks
// it allocates once (at its first screen and its first draw) in its own static data and never frees them; closing the
// display unmaps the driver, and the leak checker at exit then finds those blocks held by nothing and cannot
// even name the code that made them. Marking every object the window brought in as never to be unloaded
// (it is already loaded: nothing new is opened) keeps the driver's data in view, so the checker sees them
// held and still reports every block that truly nobody holds.
void KeepLoaded(const std::set<std::string>& before) {
    for (const auto& path : LoadedObjects())
        if (!before.count(path)) dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace
#endif

GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// Every frame the GL driver (Mesa's software renderer most of all) allocates its vertex and binning memory
// afresh and frees it again. The C library hands freed memory at the top of the heap back to the system
// once more than 128 KiB is free, so the next frame faults the same pages in again: about 2.6 ms of an 18 ms
// frame at 1280 x 720. Keeping up to 256 MiB of freed memory for reuse costs nothing the game needs.
void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // blocks up to 32 MiB come from the heap, and so are kept too
#endif
}

}  // namespace

bool GameWindow::Open(const Config& c, std::string& error) {
    KeepFreedMemoryForReuse();
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef STREAK_KEEP_GL_DRIVER_LOADED
    auto before = LoadedObjects();
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    video_ = true;
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL falls back to its offscreen driver when nothing else works; that is no display for a player.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool explicitDriver = asked && *asked && driver_ == asked;
    if ((driver_ == "offscreen" || driver_ == "dummy") && !c.allowOffscreen && !explicitDriver) {
        error = "no display to open a window on (SDL found only its " + driver_ + " driver)";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // 4x multisampling where a GPU draws. A software renderer (Mesa's llvmpipe or softpipe, SwiftShader: the
    // tests and benches, a machine without a GPU) pays for every sample on the CPU and draws without. Which
    // renderer it is shows only once a context exists, so a first window, hidden and without, asks; on a GPU
    // it makes way for one with four samples, and if that cannot be made, for one without again.
    if (!MakeWindow(c, flags | SDL_WINDOW_HIDDEN, 0, error)) return false;
    if (c.multisample && !SoftwareRenderer()) {
        Close();
        if (!MakeWindow(c, flags | (c.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN), 4, error)) {
            Close();
            if (!MakeWindow(c, flags | (c.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN), 0, error)) return false;
        }
    } else if (!c.hidden) {
        SDL_ShowWindow(window_);
    }
    SDL_GL_MakeCurrent(window_, context_);
#ifdef STREAK_KEEP_GL_DRIVER_LOADED
    KeepLoaded(before);
#endif
    vsync_ = c.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!c.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

bool GameWindow::MakeWindow(const Config& c, Uint32 flags, int samples, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window_ = SDL_CreateWindow("Streak City", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot get an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    samples_ = 0;
    if (samples > 0) SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_);
    return true;
}

void GameWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

bool GameWindow::SoftwareRenderer() const {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return true;  // nothing to go by: the safe side
    const std::string renderer = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

void GameWindow::ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

glm::ivec2 GameWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 GameWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

}  // namespace frontend
