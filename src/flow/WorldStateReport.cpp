/*
 * Builds a fresh JSON snapshot of the current scene whenever the callback registered here with
 * StateReport runs. Fill walks the scene's objects for everything but the camera, which it finds
 * by tag, and passes over destroyed or inactive ones. Small helpers round the numbers and put an
 * enemy's kind and activity into words. Nothing is kept between calls; a missing hero, car or
 * camera stays null, and a list without entries stays empty.
 */
#include "flow/WorldStateReport.hpp"

#include <cmath>

#include "enemies/CivilianReaction.hpp"
#include "enemies/EnemyHealthHandler.hpp"
#include "enemies/EnemyPursuit.hpp"
#include "enemies/StonemanReaction.hpp"
#include "enemies/SuperHeroReaction.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/CarController.hpp"
#include "platform/packages/PathFollower.hpp"
#include "player/PlayerControls.hpp"

namespace game {

using nlohmann::json;
using platform::Object;

namespace {
// Millimetres and tenths of a degree are as fine as a reader of the log needs.
// `per` steps to the unit: 1000 for millimetres.
double Round(double v, double per) { return std::round(v * per) / per + 0.0; }
// A coordinate of -0.0004 rounds to negative zero, which the 0.0 added in Round turns into plain
// 0.
json Position(const Object& o) {
    glm::vec3 p = o.transform.Position();
    return json::array({Round(p.x, 1000), Round(p.y, 1000), Round(p.z, 1000)});
}
// The height of the forward vector is ignored; angles run from -180 to 180, so facing along -x
// gives -90.
double Yaw(const Object& o) {
    glm::vec3 f = o.transform.Forward();
    return Round(glm::degrees(std::atan2(f.x, f.z)), 10);
}
bool Live(const Object& o) { return !o.IsDestroyed() && o.ActiveInHierarchy(); }

// The first match wins, so the order decides for an object carrying more than one of these
// components.
const char* Kind(const Object& o) {
    if (o.Get<StonemanReaction>()) return "stoneman";
    if (o.Get<SuperHeroReaction>()) return "superhero";
    if (o.Get<CivilianReaction>()) return "thug";
    return "enemy";
}

// Death is tested first, so a fallen enemy reads "down" even if its pursuit still has the player
// detected.
const char* Doing(const Object& o, const EnemyHealthHandler& h) {
    if (h.GetDeath() || h.GetHealth() <= 0.0f) return "down";
    auto* pursuit = o.GetInChildren<EnemyPursuit>();
    if (!pursuit || !pursuit->PlayerDetected()) return "idle";
    return pursuit->Striking() ? "striking" : "chasing";
}

// The constant exists for its initialiser, which registers the callback during static
// initialisation.
const bool kReported [[maybe_unused]] = platform::StateReport::Add([](json& s) { WorldStateReport::Fill(s); });
}  // namespace

void WorldStateReport::Fill(json& s) {
    platform::Engine& e = platform::Engine::Current();
    platform::Scene& scene = e.scenes.Current();

    s["hero"] = nullptr;
    PlayerControls* controls = nullptr;
    // No break here: with several enabled controls the last one wins, and it need not sit on the
    // object reported as hero.
    for (auto& o : scene.Objects())
        if (Live(*o))
            if (auto* c = o->Get<PlayerControls>(); c && c->Enabled()) controls = c;
    // The driver riding in the car carries the hero's tag too: the hero is the one with a body.
    for (auto& o : scene.Objects())
        if (Live(*o) && o->tag == tags::Player && o->name != "Driver") {
            json hero = {{"position", Position(*o)}, {"facing", Yaw(*o)}};
            hero["highSpeed"] = controls ? controls->HighSpeed() : false;
            hero["energy"] = controls ? Round(controls->BlurEnergy(), 1000) : 0.0;
            s["hero"] = hero;
            break;
        }

    json enemies = json::array();
    for (auto& o : scene.Objects())
        if (Live(*o))
            if (auto* h = o->Get<EnemyHealthHandler>())
                enemies.push_back({{"kind", Kind(*o)},
                                   {"position", Position(*o)},
                                   {"health", Round(h->GetHealth(), 100)},
                                   {"state", Doing(*o, *h)}});
    s["enemies"] = enemies;

    s["car"] = nullptr;
    for (auto& o : scene.Objects())
        if (Live(*o) && o->tag == tags::Car) {
            double speed = 0.0;
            bool driven = false;
            if (auto* cc = o->Get<platform::CarController>(); cc && cc->Enabled()) {
                driven = true;
                speed = cc->Speed();
            } else if (auto* f = o->Get<platform::PathFollower>(); f && f->Enabled() && !f->Finished()) {
                // A follower's speed is scaled by the clock: 10 at half time scale is reported as
                // 5. A finished or disabled one leaves the speed at 0.
                speed = f->speed * e.clock.Scale();
            }
            s["car"] = {{"position", Position(*o)}, {"facing", Yaw(*o)}, {"speed", Round(speed, 1000)}, {"driven", driven}};
            break;
        }

    s["camera"] = nullptr;
    if (Object* cam = e.FindWithTag(tags::MainCamera)) s["camera"] = {{"position", Position(*cam)}, {"facing", Yaw(*cam)}};

    json markers = json::array();
    for (auto& o : scene.Objects())
        if (Live(*o))
            if (auto* m = o->Get<platform::MinimapMarker>(); m && m->Enabled() && !m->hidden)
                markers.push_back({{"position", Position(*o)},
                                   {"color", json::array({Round(m->color.r, 100), Round(m->color.g, 100),
                                                          Round(m->color.b, 100)})},
                                   {"objective", m->objective}});
    s["minimap"] = markers;
}

}  // namespace game
