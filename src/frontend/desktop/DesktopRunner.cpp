#include "frontend/desktop/DesktopRunner.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "frontend/desktop/AudioDevice.hpp"
#include "frontend/desktop/GameWindow.hpp"
#include "frontend/desktop/InputMapper.hpp"
#include "frontend/desktop/StartTimes.hpp"
#include "frontend/gl/PresentedFrame.hpp"
#include "frontend/gl/Screenshot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Services.hpp"

namespace frontend {

namespace {

constexpr double kFrameCap = 1.0 / 60.0;  // the game is made for 60 frames a second

class Controllers {
public:
    ~Controllers() {
        for (auto* c : open_) SDL_GameControllerClose(c);
    }
    void Refresh() {
        for (auto it = open_.begin(); it != open_.end();)
            if (!SDL_GameControllerGetAttached(*it)) {
                SDL_GameControllerClose(*it);
                it = open_.erase(it);
            } else {
                ++it;
            }
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            bool have = std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* c) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
            });
            if (!have)
                if (SDL_GameController* c = SDL_GameControllerOpen(i)) open_.push_back(c);
        }
    }

private:
    std::vector<SDL_GameController*> open_;
};

}  // namespace

int RunDesktop(platform::Engine& e, const RunOptions& o) {
    StartTimes times;
    // What needs no window is made beside the window's opening, which mostly waits on the display server
    // and the GL driver's loading: the font atlas and the synthesised sounds.
    struct BakedFont {
        FontAtlas atlas;
        std::string error;
    };
    std::future<BakedFont> font = std::async(std::launch::async, [] {
        BakedFont f;
        f.atlas = FrameRenderer::BakeFont(f.error);
        return f;
    });
    std::future<std::unique_ptr<Mixer>> sounds =
        std::async(std::launch::async, [] { return std::make_unique<Mixer>(AudioDevice::kRate); });
    struct SdlGuard {
        ~SdlGuard() { SDL_Quit(); }
    } sdl;  // last to go, after every SDL resource below
    // Closing the sound device lets its last two buffer periods drain (about 25 ms). At the end it is started
    // first, on a thread of its own, and runs beside the renderer's and the window's teardown; the thread is
    // joined before the device's subsystem and SDL go.
    std::optional<AudioDevice> audio;
    std::jthread audioClosing;
    GameWindow window;
    GameWindow::Config config;
    config.fullscreen = o.fullscreen;
    std::string error, warning;
    if (!window.Open(config, error)) {
        std::fprintf(stderr, "streak: %s.\nstreak: run with --headless to play without a window.\n", error.c_str());
        return 1;
    }
    times.Mark("window");
    // Gamepads are looked for once the first frame is up: nothing waits on them before.
    bool controllers = false;
    Controllers pads;
    InputMapper mapper;
    PresentedFrame frame(e, o, mapper);
    BakedFont baked = font.get();
    times.Mark("font-atlas-wait");
    if (!frame.Init(std::move(baked.atlas), baked.error, error, warning, [&](const char* step) { times.Mark(step); })) {
        std::fprintf(stderr, "streak: the renderer cannot start: %s\n", error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "streak: %s\n", warning.c_str());
    // The window's context lasts as long as the process, and its renderer is the only one: what the model
    // files hand the GPU need not be kept beside it.
    frame.Renderer()->Scene().LetGoOfUploadedModels();
    audio.emplace(sounds.get());
    audio->GetMixer().Seed(o.seed.value_or(platform::Engine::kDefaultSeed));
    times.Mark("sound-bank-wait");
    audio->Open();  // no device: the game plays silently
    struct CloseSoundFirst {
        std::jthread& closing;
        AudioDevice& device;
        ~CloseSoundFirst() {
            closing = std::jthread([&d = device] { d.CloseDevice(); });
        }
    } closeSoundFirst{audioClosing, *audio};
    times.Mark("audio-device");

    if (!frame.Start([](const std::string& address) { SDL_OpenURL(address.c_str()); })) return frame.Finish();
    frame.onFirstFrame = [&](const char* step) {
        if (times.On() && std::string(step) == "first-draw") glFinish();  // the driver's share counts here, not in the swap
        times.Mark(step);
    };
    bool stats = false;
    auto sizes = [&] {
        glm::ivec2 px = window.DrawableSize(), pt = window.WindowSize();
        mapper.SetWindow(glm::vec2(pt), glm::vec2(px));
        e.pixelsPerPoint = float(px.x) / float(std::max(pt.x, 1));
        return px;
    };
    glm::ivec2 pixels = sizes();

    std::string shotDir = o.screenshotDir.empty() ? "." : o.screenshotDir;
    frame.Loop().Script().onScreenshot = [&](const std::string& name) {
        std::string file = Screenshot::FileNameFor(name);
        if (file.empty()) {
            std::string why = "screenshot name \"" + name + "\" refused: use letters, digits, '-', '_' and '.'";
            std::fprintf(stderr, "streak: %s\n", why.c_str());
            e.events.Emit("error", {{"text", why}});
            return;
        }
        std::error_code ec;
        std::filesystem::create_directories(shotDir, ec);
        std::string path = (std::filesystem::path(shotDir) / file).string();
        // The picture of the game as it stands now, drawn again so that it is in the back buffer.
        frame.Redraw();
        if (!Screenshot::SaveFramebuffer(path, frame.Pixels())) {
            std::fprintf(stderr, "streak: cannot save the screenshot %s\n", path.c_str());
            e.events.Emit("error", {{"text", "cannot save the screenshot " + path}});
        }
    };

    frame.Loop().Script().onFocus = [&](bool focused) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(window.Handle());
        ev.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&ev);
    };

    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double workMs = 0.0, frameMs = 0.0;
    while (!frame.Over()) {
        Uint64 start = SDL_GetPerformanceCounter();
        double elapsed = double(start - last) / freq;
        frameMs += (elapsed * 1000.0 - frameMs) * 0.05;
        last = start;

        // Input first, so that this frame sees it.
        SDL_Event ev;
        bool quit = false;
        while (SDL_PollEvent(&ev)) {
            switch (mapper.Handle(ev, e)) {
                case InputMapper::Command::Quit: quit = true; break;
                case InputMapper::Command::ToggleFullscreen: window.ToggleFullscreen(); break;
                case InputMapper::Command::ToggleStats: stats = !stats; break;
                case InputMapper::Command::OpenController:
                case InputMapper::Command::CloseController:
                    if (controllers) pads.Refresh();
                    break;
                default: break;
            }
        }
        if (quit) {
            e.Quit();  // the player closed the window
            return 0;
        }
        // The drawable's size as it stands after this frame's window events: a full-screen toggle or a
        // resize may change it with or without a size event of its own, so it is read every frame.
        pixels = sizes();

        frame.stats.clear();
        if (stats) {
            char line[256];
            FrameRenderer& r = *frame.Renderer();
            std::snprintf(line, sizeof line, "frame %.1f ms (%.0f fps)  work %.1f ms  draw calls %d  objects %zu  models %d  instances %d  sound %s",
                          frameMs, frameMs > 0 ? 1000.0 / frameMs : 0.0, workMs, r.DrawCalls(), e.ObjectCount(),
                          r.Scene().Models(), r.Scene().Instances(), audio->IsOpen() ? audio->DriverName().c_str() : "off");
            frame.stats = line;
        }
        if (!frame.Frame(elapsed, pixels, audio->IsOpen() ? &audio->GetMixer() : nullptr)) break;
        const bool first = frame.Loop().Frames() == 1;
        workMs += (double(SDL_GetPerformanceCounter() - start) / freq * 1000.0 - workMs) * 0.05;
        window.Swap();
        if (first) {
            times.Mark("first-swap");
            times.Print();
            controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            if (controllers) pads.Refresh();  // the ones already plugged in
        }

        double spent = double(SDL_GetPerformanceCounter() - start) / freq;
        if (spent < kFrameCap - 0.0005) SDL_Delay(Uint32((kFrameCap - spent) * 1000.0));
    }
    return frame.Finish();
}

void ShowStartFailure(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Streak City", text.c_str(), nullptr);
}

}  // namespace frontend
