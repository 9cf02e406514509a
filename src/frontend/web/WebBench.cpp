/*
 * Measures drawing in the page: it steps the game, moves the camera along a circle, draws
 * offscreen and reports the times as an event. It also reports heap use and passes each frame's
 * work times to page arrays when they exist.
 */
#include "frontend/web/WebBench.hpp"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <malloc.h>

#include <cmath>
#include <vector>

#include "frontend/gl/FrameRenderer.hpp"
#include "frontend/gl/OffscreenTarget.hpp"
#include "frontend/gl/SceneRenderer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace {

EM_JS(void, streak_frame_work, (double ms, double drawMs), {
    if (Module.streakWork) Module.streakWork.push(ms);
    if (Module.streakDrawWork) Module.streakDrawWork.push(drawMs);
});

}  // namespace

namespace frontend {

std::function<void(int)> WebBench::loadLevel;

double WebBench::HeapInUse() { return double(mallinfo().uordblks); }

void WebBench::FrameWork(double ms, double drawMs) { streak_frame_work(ms, drawMs); }

void WebBench::LevelFrames(platform::Engine& engine, FrameRenderer& renderer, int first, int count) {
    constexpr int kWidth = 1280, kHeight = 720;
    // Without a camera, a hero or a framebuffer the run ends with an "error" event, so a listener
    // still gets an answer.
    platform::Object* camera = SceneRenderer::ActiveCamera(engine);
    platform::Object* hero = engine.FindWithTag("Player");
    OffscreenTarget target;
    if (!camera || !hero || !target.Create({kWidth, kHeight})) {
        engine.events.Emit("bench", {{"error", "no camera, no hero or no framebuffer"}});
        return;
    }
    static glm::vec3 centre;  // the hero's place when the path began
    // Kept between calls because the hero may move as the game runs; a series must therefore begin
    // with first = 0, or it circles an older centre.
    if (first == 0) centre = hero->transform.Position();
    UiRenderer::Overlays overlays;
    std::vector<double> ms;
    unsigned char pixel[4];
    for (int frame = first; frame < first + count; ++frame) {
        engine.Frame(1.0f / 60.0f);
        // The angle depends on the frame number alone, so split runs join up: frame 150 is a
        // quarter of the way round.
        float a = float(frame % 600) / 600.0f * 6.2831853f;
        camera->transform.SetPosition(centre + glm::vec3(22.0f * std::cos(a), 7.0f, 22.0f * std::sin(a)));
        camera->transform.LookAt(centre + glm::vec3(0, 1.5f, 0));
        // The clock starts after the game's step and the camera's move, so only drawing and the
        // wait count.
        double t0 = emscripten_get_now();
        target.Bind();
        renderer.Draw(engine, {kWidth, kHeight}, overlays);
        // A pixel read back waits for the frame: the browser's finish returns before its GPU process is done.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        ms.push_back(emscripten_get_now() - t0);
    }
    // Gives drawing back to the page's own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine.events.Emit("bench", {{"first", first}, {"width", kWidth}, {"height", kHeight}, {"ms", ms},
                                 {"draw_calls", renderer.DrawCalls()}});
}

}  // namespace frontend
