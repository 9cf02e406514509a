/*
 * Cuts the `state` report down to what a player could see. Look copies the parts that need no
 * filtering, keeps the enemies whose middle falls inside the main camera's picture, and asks
 * ButtonPress which of the known buttons can be pressed now. The view is worked out afresh on each
 * call, and nothing is kept between calls.
 */
#include "frontend/common/ScreenView.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/common/ButtonPress.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/EngineTags.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace frontend {

using nlohmann::json;

namespace {
// The buttons the built-in player looks at, and the level buttons of the level selection.
constexpr const char* kButtons[] = {"Objective Next", "Watch", "Close", "Resume", "Ok", "Play", "Next", "Skip",
                                    "Blur", "Blur Stop", "Drive", "Punch", "Kick", "Fireball", "Storm"};

// Whether a point of the world lies inside what the main camera shows (a 16:9 screen).
struct CameraView {
    glm::mat4 viewProj{1.0f};
    bool valid = false;
    // Without a main camera `valid` stays false, and Shows then lets every position through.
    explicit CameraView(platform::Engine& e) {
        platform::Object* o = e.FindWithTag(platform::tags::MainCamera);
        auto* cam = o ? o->Get<platform::Camera>() : nullptr;
        if (!cam) return;
        const glm::vec3 eye = o->transform.Position(), forward = o->transform.Forward();
        viewProj = glm::perspective(glm::radians(cam->fieldOfView), 16.0f / 9.0f, 0.1f, 800.0f) *
                   glm::lookAt(eye, eye + forward, glm::vec3(0, 1, 0));
        valid = true;
    }
    bool Shows(const json& position) const {
        if (!valid) return true;
        // A character's middle, a metre above its feet.
        glm::vec4 c = viewProj * glm::vec4(position[0].get<float>(), position[1].get<float>() + 1.0f,
                                           position[2].get<float>(), 1.0f);
        // Comparing with w spares the division that gives screen coordinates from -1 to 1: with w
        // = 4, x = 3 is inside and x = 5 is not. Behind the camera w is negative. Neither distance
        // nor a wall in between is tested.
        return c.w > 0.0f && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w;
    }
};
}  // namespace

json ScreenView::Look(platform::Engine& e, const json& s) {
    json v = json::object();
    // A key the report lacks becomes null, so a reader finds all seven present.
    for (const char* key : {"screen", "scene", "timescale", "hero", "car", "camera", "minimap"})
        v[key] = s.contains(key) ? s[key] : json();
    const CameraView camera(e);
    json enemies = json::array();
    if (s.contains("enemies"))
        for (const json& en : s["enemies"])
            if (camera.Shows(en["position"]))
                enemies.push_back({{"kind", en["kind"]}, {"position", en["position"]}, {"down", en["state"] == "down"}});
    v["enemies"] = enemies;
    json ready = json::array();
    std::string why;
    // `why` is dropped: a button that cannot be pressed is just left out.
    for (const char* name : kButtons)
        if (ButtonPress::Find(e, name, why)) ready.push_back(name);
    for (int level = 1; level <= 10; ++level)
        if (ButtonPress::Find(e, "Level " + std::to_string(level), why)) ready.push_back("Level " + std::to_string(level));
    v["ready"] = ready;
    return v;
}

}  // namespace frontend
