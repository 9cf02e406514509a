#pragma once
// What the window's benches share: a GL ES 3 context with a 1280 x 720 framebuffer (SDL's offscreen driver
// gives an EGL pbuffer on Mesa's software renderer when there is no display), level 10 of the real game
// started as the level controller starts it, the camera path the frames are drawn along, and the driving of
// every effect at once. Header only: each window bench includes it.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "flow/MenuHandler.hpp"
#include "frontend/desktop/GameWindow.hpp"
#include "frontend/gl/FrameRenderer.hpp"
#include "frontend/gl/OffscreenTarget.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"

namespace levelscene {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

struct Offscreen {
    frontend::GameWindow window;
    frontend::OffscreenTarget target;
    std::string error;
    bool ok = false;
    Offscreen() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        frontend::GameWindow::Config c;
        c.hidden = true;
        c.vsync = false;
        c.allowOffscreen = true;
        if (!window.Open(c, error)) return;
        ok = target.Create({kWidth, kHeight});
        if (!ok) error = "the offscreen framebuffer is incomplete";
    }
};

inline Offscreen& Context() {
    static Offscreen o;
    return o;
}

// A level of the real game. With `dismiss` its objective's OK is pressed, so the frames are the level as it
// is played (game time stands still behind the objective's panel); without, its opening screen.
struct Level {
    platform::Engine engine;
    frontend::FrameRenderer renderer;
    platform::Object* camera = nullptr;
    glm::vec3 centre{0.0f};
    std::string error;
    std::string screen;  // the screen on top once the level is set up ("Objective" while its panel is up)
    explicit Level(int number, bool dismiss = true) {
        platform::ProcessValues::ResetAll();
        engine.prefs = std::make_unique<platform::Preferences>();
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
        game::MenuHandler::levelIndex = number;
        if (!engine.scenes.LoadNow("Game")) {
            error = "the play scene did not load: " + engine.FailMessage();
            return;
        }
        engine.Frame(kFrame);
        if (dismiss)
            for (auto& o : engine.scenes.Current().Objects())
                if (o->name == "Objective Next" && o->ActiveInHierarchy())
                    if (auto* ok = o->Get<platform::Button>()) ok->Press();
        for (int i = 0; i < 2; ++i) engine.Frame(kFrame);
        screen = platform::StateReport::ActiveScreen(engine);
        std::string warning;
        if (!renderer.Init(error, warning)) return;
        camera = frontend::SceneRenderer::ActiveCamera(engine);
        if (platform::Object* hero = engine.FindWithTag("Player")) centre = hero->transform.Position();
        if (!camera) error = "the play scene has no camera";
    }
    // The camera circles the hero's start, 22 m out and 7 m up, once every 600 frames, looking at it.
    void PlaceCamera(long long frame) {
        float a = float(frame % 600) / 600.0f * 6.2831853f;
        glm::vec3 eye = centre + glm::vec3(22.0f * std::cos(a), 7.0f, 22.0f * std::sin(a));
        camera->transform.SetPosition(eye);
        camera->transform.LookAt(centre + glm::vec3(0, 1.5f, 0));
    }
};

// Level 10 in the thick of it, every effect at once: the high-speed blur and the runner's dust (the hero
// running a circle), a storm and fireballs always in flight, a blow landing every few frames (sparks, a
// flash, the struck enemy flashing, heavy ones shaking the view), an enemy going down, the hero struck
// (the red edge) and the win's confetti falling.
struct EveryEffect {
    Level& level;
    platform::Object* fireball = nullptr;
    platform::Object* storm = nullptr;
    platform::Object* hero = nullptr;
    explicit EveryEffect(Level& l) : level(l) {
        platform::Engine& e = level.engine;
        auto prefab = [&](const char* name) -> platform::Object* {
            for (auto& o : e.Prefabs().Objects())
                if (o->name == name && !o->Parent()) return o.get();
            return nullptr;
        };
        fireball = prefab("Fireball");
        storm = prefab("Storm");
        hero = e.FindWithTag("Player");
        if (!Ready()) return;
        if (platform::Object* dust = e.FindWithTag("BlurPatricle")) dust->SetActive(true);
        if (auto* cam = level.camera->Get<platform::Camera>()) cam->motionBlur = true;
        e.RaiseImpact(platform::Impacts::Kind::Win, level.centre);
    }
    bool Ready() const { return fireball && storm && hero; }
    // Moves the game on one frame and places the camera for frame `frame`.
    void Step(long long frame) {
        platform::Engine& e = level.engine;
        float a = float(frame) / 60.0f;
        hero->transform.SetPosition(level.centre + glm::vec3(4.0f * std::cos(a), 0, 4.0f * std::sin(a)));
        if (frame % 120 == 0) e.Spawn(*storm, level.centre + glm::vec3(3, 0, 3), glm::quat(1, 0, 0, 0));
        if (frame % 20 == 0)
            e.Spawn(*fireball, hero->transform.Position() + glm::vec3(0, 1.2f, 0), glm::quat(glm::vec3(0, a * 3.0f, 0)));
        if (frame % 6 == 0)
            e.RaiseImpact(frame % 12 == 0 ? platform::Impacts::Kind::HeavyHit : platform::Impacts::Kind::Hit,
                          level.centre + glm::vec3(1.5f * std::sin(a * 2.0f), 1.2f, 1.5f));
        if (frame % 90 == 0) e.RaiseImpact(platform::Impacts::Kind::Down, level.centre + glm::vec3(-2, 0.9f, 2));
        if (frame % 45 == 0) e.RaiseImpact(platform::Impacts::Kind::HeroHit, hero->transform.Position());
        if (frame % 300 == 0) e.RaiseImpact(platform::Impacts::Kind::Win, level.centre);
        e.Frame(kFrame);
        level.PlaceCamera(frame);
    }
};

// CPU time of the whole process (the driver's rasterising threads too), ms: what a software renderer's frame
// really costs, steadier than the wall clock on a machine that other work shares.
inline double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace levelscene
