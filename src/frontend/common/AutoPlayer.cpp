#include "frontend/common/AutoPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <sstream>
#include <vector>

#include "frontend/common/ButtonPress.hpp"
#include "frontend/common/ScreenView.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace frontend {

using nlohmann::json;
using platform::Engine;

namespace {
// Frames between two looks at the screen, and seconds between two taps of the same attack button: a
// player's pace, different from look to look (the run's seed decides how).
constexpr int kThinkLeast = 2, kThinkMost = 4;
constexpr double kTapLeast = 0.2, kTapMost = 0.35;

glm::vec2 Flat(const json& position) { return {position[0].get<float>(), position[2].get<float>()}; }
float DegreesBetween(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}
// The yaw that looks from `a` to `b` (0 along +z, 90 along +x).
float YawTo(glm::vec2 a, glm::vec2 b) { return glm::degrees(std::atan2(b.x - a.x, b.y - a.y)); }
// A stick setting as a script writes it: tenths, so that the recorded script says what was used.
float Tenths(float v) { return std::round(std::clamp(v, -1.0f, 1.0f) * 10.0f) / 10.0f + 0.0f; }

// Whether the screen shows the button named so ready to press: there, lit and not covered.
bool Ready(const json& view, const std::string& name) {
    for (const json& b : view["ready"])
        if (b == name) return true;
    return false;
}
}  // namespace

namespace {
struct PolicyName {
    const char* name;
    AutoPlayer::Policy policy;
};
constexpr PolicyName kPolicies[] = {{"full", AutoPlayer::Policy::Full},       {"stand", AutoPlayer::Policy::Stand},
                                    {"kite", AutoPlayer::Policy::Kite},       {"snipe", AutoPlayer::Policy::Snipe},
                                    {"fast-kite", AutoPlayer::Policy::FastKite}, {"rush", AutoPlayer::Policy::Rush}};
}  // namespace

bool AutoPlayer::PolicyNamed(const std::string& name, Policy& policy) {
    for (const PolicyName& p : kPolicies)
        if (name == p.name) return policy = p.policy, true;
    return false;
}

const char* AutoPlayer::PolicyNames() { return "full, stand, kite, snipe, fast-kite or rush"; }

void AutoPlayer::Line(const std::string& line) {
    if (idleFrames_ > 0) script_ += "frames " + std::to_string(idleFrames_) + "\n";
    idleFrames_ = 0;
    script_ += line + "\n";
}

std::string AutoPlayer::Script() const {
    return idleFrames_ > 0 ? script_ + "frames " + std::to_string(idleFrames_) + "\n" : script_;
}

void AutoPlayer::Stick(Engine& e, float x, float y, bool precise) {
    x = Tenths(x);
    y = Tenths(y);
    if (x == stickX_ && y == stickY_) return;
    // A tenth either way is the rounding of a steady aim: the hand stays where it is, unless it is aiming.
    const bool resting = x == 0.0f && y == 0.0f, wasResting = stickX_ == 0.0f && stickY_ == 0.0f;
    if (!precise && resting == wasResting && std::abs(x - stickX_) < 0.15f && std::abs(y - stickY_) < 0.15f) return;
    stickX_ = x;
    stickY_ = y;
    e.input.joystick = {x, y};
    char line[64];
    std::snprintf(line, sizeof line, "joystick %g %g", x, y);
    Line(line);
}

void AutoPlayer::Stick(Engine& e, glm::vec2 world, const json& s, bool precise) {
    // The stick moves the hero relative to where the camera looks.
    const float yaw = s["camera"].is_null() ? 0.0f : glm::radians(s["camera"]["facing"].get<float>());
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    const glm::vec2 right(forward.y, -forward.x);
    Stick(e, glm::dot(world, right), glm::dot(world, forward), precise);
}

bool AutoPlayer::Press(Engine& e, const std::string& button) {
    std::string why;
    if (!ButtonPress::ByName(e, button, why)) return false;
    Line("press " + button);
    if (onPress) onPress(button);
    return true;
}

void AutoPlayer::Key(Engine& e, const std::string& key) {
    Line("key " + key);
    e.input.Press(key);
}

AutoPlayer::Outcome AutoPlayer::BeforeFrame(Engine& e, float frameSeconds) {
    // The first frame starts the scene's components: there is something to look at from the next one on.
    if (outcome_ == Outcome::Playing && frame_ >= nextLook_) {
        Think(e, ScreenView::Look(e, platform::StateReport::Collect()));
        nextLook_ = frame_ + std::uniform_int_distribution<int>(kThinkLeast, kThinkMost)(rng_);
    }
    ++frame_;
    ++idleFrames_;
    now_ += frameSeconds;
    return outcome_;
}

void AutoPlayer::Think(Engine& e, const json& s) {
    const std::string screen = s.value("screen", "");
    if (screen == "Level Won") {
        outcome_ = Outcome::Won;
        Stick(e, 0, 0);
        return;
    }
    if (screen == "Game Over" || screen == "Level Failed") {
        outcome_ = Outcome::Lost;
        Stick(e, 0, 0);
        return;
    }
    if (screen == "Objective") {
        Press(e, "Objective Next");
        return;
    }
    if (screen == "Low Health") {
        // Once per level the video is watched to the end for the health it gives; after that, no.
        Stick(e, 0, 0);
        if (!offered_ && Ready(s, "Watch")) {
            Line("rewarded complete");
            platform::Ads::Of(e).QueueRewardedOutcome(true);
            Press(e, "Watch");
            offered_ = true;
        } else {
            Press(e, "Close");
        }
        return;
    }
    if (screen == "Pause Menu") {
        Press(e, "Resume");
        return;
    }
    // From the start-up to a level as a player goes: consent, Play, past the shop, the newest level
    // unlocked, past its cutscene.
    if (screen == "Dialog") return void(Press(e, "Ok"));
    if (screen == "Main Menu") return void(Press(e, "Play"));
    if (screen == "Character Selection") return void(Press(e, "Next"));
    if (screen == "Skip Area") return void(Press(e, "Skip"));
    if (screen == "Level Selection") {
        // The newest level is the last one not under a lock.
        for (int level = 10; level >= 1; --level)
            if (Ready(s, "Level " + std::to_string(level))) return void(Press(e, "Level " + std::to_string(level)));
        return;
    }
    if (s.value("scene", "") != "Game" || s.value("timescale", 1.0) == 0.0) return;

    const json& car = s["car"];
    const json& hero = s["hero"];
    if (!car.is_null() && car["driven"].get<bool>()) {
        // At the wheel: for the finish marker (the goal nearest the car), or else the first that is not the
        // car itself.
        const glm::vec2 at = Flat(car["position"]);
        const std::vector<glm::vec2> goals = Goals(s);
        if (!goals.empty()) {
            glm::vec2 goal = goals[0];
            for (glm::vec2 g : goals)
                if (glm::distance(g, at) < glm::distance(goal, at)) goal = g;
            return Drive(e, car, goal.x, goal.y);
        }
        for (auto& m : s["minimap"]) {
            glm::vec2 p = Flat(m["position"]);
            if (glm::distance(p, at) > 3.0f) return Drive(e, car, p.x, p.y);
        }
        Stick(e, 0, 0);
        return;
    }
    if (hero.is_null()) return;
    if (policy == Policy::Rush) return Rush(e, s, hero);
    if (policy != Policy::Full) return Naive(e, s, hero);

    // A car running away along its road is caught in high speed, past whatever stands in the way.
    if (!car.is_null() && car["speed"].get<double>() > 0.1) return ChaseCar(e, s, hero, car);

    // The runaway car it caught stands still: the level is won, and there is nothing left to go into a fight for.
    if (chased_ && !car.is_null()) return Stick(e, 0, 0);

    bool enemies = false;
    for (auto& en : s["enemies"]) enemies = enemies || !en["down"].get<bool>();
    if (enemies) return Fight(e, s, hero);

    if (!car.is_null()) return BoardCar(e, s, hero, car);

    // Nothing to fight in view: the marker on the minimap is where to go (an enemy out of view, the person
    // to rescue, the safe point).
    WalkToMarker(e, s, hero);
}

void AutoPlayer::BoardCar(Engine& e, const json& s, const json& hero, const json& car) {
    // A car standing by the road: to its driver's door, and in.
    if (Press(e, "Drive")) return Stick(e, 0, 0);
    const glm::vec2 c = Flat(car["position"]);
    const float facing = glm::radians(car["facing"].get<float>());
    const glm::vec2 forward(std::sin(facing), std::cos(facing));
    const glm::vec2 left(-forward.y, forward.x);
    const glm::vec2 door = c + left * 2.8f;
    WalkTo(e, s, hero, door.x, door.y, 2.0f);
}

std::vector<glm::vec2> AutoPlayer::Goals(const json& s) {
    std::vector<glm::vec2> goals;
    for (auto& m : s["minimap"])
        if (m.value("objective", false)) goals.push_back(Flat(m["position"]));
    return goals;
}

void AutoPlayer::ChaseCar(Engine& e, const json& s, const json& hero, const json& car) {
    chased_ = true;
    const glm::vec2 c = Flat(car["position"]);
    const float facing = glm::radians(car["facing"].get<float>());
    // Aim a little ahead of it, where it will be.
    const glm::vec2 ahead = c + glm::vec2(std::sin(facing), std::cos(facing)) * 3.0f;
    Hurry(e, s, hero);
    WalkTo(e, s, hero, ahead.x, ahead.y, 0.0f);
}

void AutoPlayer::Hurry(Engine& e, const json& s, const json& hero) {
    if (!hero["highSpeed"].get<bool>() && Ready(s, "Blur") && now_ - lastSpeed_ > 0.5)
        if (Press(e, "Blur")) lastSpeed_ = now_;
}

void AutoPlayer::Rush(Engine& e, const json& s, const json& hero) {
    const json& car = s["car"];
    if (!car.is_null() && car["speed"].get<double>() > 0.1) return ChaseCar(e, s, hero, car);
    if (chased_ && !car.is_null()) return Stick(e, 0, 0);
    if (!car.is_null()) {
        Hurry(e, s, hero);
        return BoardCar(e, s, hero, car);
    }
    // The nearest goal on the minimap (the person to rescue, then the safe point); a level won by fighting
    // alone shows none, and there is nowhere to run to.
    const glm::vec2 at = Flat(hero["position"]);
    const std::vector<glm::vec2> goals = Goals(s);
    if (goals.empty()) return Stick(e, 0, 0);
    glm::vec2 goal = goals[0];
    for (glm::vec2 g : goals)
        if (glm::distance(g, at) < glm::distance(goal, at)) goal = g;
    Hurry(e, s, hero);
    WalkTo(e, s, hero, goal.x, goal.y, 0.0f);
}

void AutoPlayer::WalkToMarker(Engine& e, const json& s, const json& hero) {
    const glm::vec2 at = Flat(hero["position"]);
    const json* best = nullptr;
    float nearest = 1e9f;
    for (auto& m : s["minimap"]) {
        float d = glm::distance(Flat(m["position"]), at);
        if (d > 1.0f && d < nearest) nearest = d, best = &m;  // the hero's own marker is not a goal
    }
    if (!best) return Stick(e, 0, 0);
    const glm::vec2 goal = Flat((*best)["position"]);
    if (nearest > 25.0f && !hero["highSpeed"].get<bool>() && hero["energy"].get<double>() >= 0.6 && now_ - lastSpeed_ > 0.5)
        if (Press(e, "Blur")) lastSpeed_ = now_;
    if (nearest < 8.0f && hero["highSpeed"].get<bool>() && now_ - lastSpeed_ > 0.5)
        if (Press(e, "Blur Stop")) lastSpeed_ = now_;
    WalkTo(e, s, hero, goal.x, goal.y, 0.0f);
}

bool AutoPlayer::Tapped(double& last) {
    if (now_ - last < tap_) return false;
    last = now_;
    tap_ = std::uniform_real_distribution<double>(kTapLeast, kTapMost)(rng_);
    return true;
}

bool AutoPlayer::Coming(glm::vec2 enemy, glm::vec2 hero) const {
    // The same figure at the last look is the one nearest where it stands now; it comes if it has itself
    // stepped closer to where the hero is (or is close enough to strike). The hero's own walking towards a
    // figure that stands still is not the figure coming.
    if (glm::distance(enemy, hero) < 2.5f) return true;
    for (glm::vec2 before : lastEnemies_)
        if (glm::distance(before, enemy) < 1.0f) return glm::distance(enemy, hero) < glm::distance(before, hero) - 0.02f;
    return false;
}

bool AutoPlayer::AnyComing(const json& s, glm::vec2 hero) const {
    for (auto& en : s["enemies"])
        if (!en["down"].get<bool>() && Coming(Flat(en["position"]), hero)) return true;
    return false;
}

void AutoPlayer::Fight(Engine& e, const json& s, const json& hero) {
    const glm::vec2 at = Flat(hero["position"]);
    const json* target = nullptr;
    float distance = 1e9f;
    int crowd = 0;
    for (auto& en : s["enemies"]) {
        if (en["down"].get<bool>()) continue;
        float d = glm::distance(Flat(en["position"]), at);
        if (d < 4.5f) ++crowd;
        if (d < distance) distance = d, target = &en;
    }
    const glm::vec2 goal = Flat((*target)["position"]);
    const bool fast = hero["highSpeed"].get<bool>();
    if (distance > 15.0f && !fast && hero["energy"].get<double>() >= 0.5 && now_ - lastSpeed_ > 0.5) {
        if (Press(e, "Blur")) lastSpeed_ = now_;
    } else if (distance < 7.0f && fast && now_ - lastSpeed_ > 0.5) {
        if (Press(e, "Blur Stop")) lastSpeed_ = now_;
    }
    WalkTo(e, s, hero, goal.x, goal.y, 2.5f);

    const float off = std::abs(DegreesBetween(hero["facing"].get<float>(), YawTo(at, goal)));
    const bool aimed = off < 32.0f;
    if (crowd >= 3 && Ready(s, "Storm")) Press(e, "Storm");
    // Punch and Kick show no cooling down: they are tapped at a player's pace while the enemy is in reach.
    if (aimed && distance < 1.5f && Tapped(lastPunch_)) Press(e, "Punch");
    if (aimed && distance < 1.7f && Tapped(lastKick_)) Press(e, "Kick");
    if (aimed && distance > 3.0f && distance < 12.0f && Ready(s, "Fireball")) {
        Key(e, "F");
        lastFire_ = now_;
    }
}

void AutoPlayer::Naive(Engine& e, const json& s, const json& hero) {
    const glm::vec2 at = Flat(hero["position"]);
    const json* target = nullptr;
    float distance = 1e9f;
    for (auto& en : s["enemies"]) {
        if (en["down"].get<bool>()) continue;
        float d = glm::distance(Flat(en["position"]), at);
        if (d < distance) distance = d, target = &en;
    }
    // Nobody in view: after the minimap's markers (the enemies' among them), as a player looks for a fight.
    if (!target) return WalkToMarker(e, s, hero);
    const glm::vec2 enemy = Flat((*target)["position"]);
    if (policy == Policy::Stand) {
        // Walks up to the first enemy it sees, then stands there pressing, wherever it happens to face.
        if (!standing_ && distance > 2.0f) return WalkTo(e, s, hero, enemy.x, enemy.y, 0.0f);
        standing_ = true;
        Stick(e, 0, 0);
        if (Tapped(lastPunch_)) Press(e, "Punch");
        if (Tapped(lastKick_)) Press(e, "Kick");
        return;
    }
    if (policy == Policy::Snipe) return Snipe(e, s, hero, enemy);
    Kite(e, s, hero, enemy);
}

void AutoPlayer::Snipe(Engine& e, const json& s, const json& hero, glm::vec2 nearest) {
    const glm::vec2 at = Flat(hero["position"]);
    // Seen and come at: from then on it is a kite, until the ones coming are down.
    if (AnyComing(s, at)) return Kite(e, s, hero, nearest);
    lastEnemies_.clear();
    for (auto& en : s["enemies"])
        if (!en["down"].get<bool>()) lastEnemies_.push_back(Flat(en["position"]));
    lastHero_ = at;
    // Stands off from the nearest one, 12 to 15 m away, and throws from there.
    const float distance = glm::distance(nearest, at);
    const bool charging = now_ - lastFire_ < 1.0;
    if (!charging && distance > 15.0f) return WalkTo(e, s, hero, nearest.x, nearest.y, 0.0f);
    if (!charging && distance < 12.0f) {
        const glm::vec2 away = (at - nearest) / std::max(distance, 0.01f);
        return WalkTo(e, s, hero, at.x + away.x * 5.0f, at.y + away.y * 5.0f, 0.0f);
    }
    const float off = std::abs(DegreesBetween(hero["facing"].get<float>(), YawTo(at, nearest)));
    if (off > 5.0f) return Stick(e, (nearest - at) / std::max(distance, 0.01f), s, true);
    Stick(e, 0, 0);
    if (!charging && Ready(s, "Fireball")) {
        Key(e, "F");
        lastFire_ = now_;
    }
}

void AutoPlayer::Kite(Engine& e, const json& s, const json& hero, glm::vec2 nearest) {
    const glm::vec2 at = Flat(hero["position"]);
    if (!homeSet_) home_ = at, homeSet_ = true;
    const bool fast = policy == Policy::FastKite;
    if (fast) Hurry(e, s, hero);
    // Pushed hard and hardly moved since the last look: something is in the way.
    const bool pushed = std::abs(stickX_) + std::abs(stickY_) >= 0.9f;
    stuckLooks_ = pushed && glm::distance(at, lastAt_) < 0.1f ? stuckLooks_ + 1 : 0;
    lastAt_ = at;
    if (stuckLooks_ >= 2) slideUntil_ = now_ + 0.8;
    // The enemies that have seen it and come at it are the ones it throws at and keeps away from.
    const json* comer = nullptr;
    float distance = 1e9f;
    glm::vec2 threat(0.0f);
    std::vector<glm::vec2> seen;
    for (auto& en : s["enemies"]) {
        if (en["down"].get<bool>()) continue;
        const glm::vec2 p = Flat(en["position"]);
        seen.push_back(p);
        if (!Coming(p, at)) continue;
        const float d = std::max(glm::distance(p, at), 0.3f);
        threat += (at - p) / (d * d);
        if (d < distance) distance = d, comer = &en;
    }
    lastEnemies_ = seen;
    lastHero_ = at;
    // Nobody comes yet: towards the nearest enemy until it notices.
    if (!comer) return WalkTo(e, s, hero, nearest.x, nearest.y, 0.0f);
    const glm::vec2 enemy = Flat((*comer)["position"]);
    const float off = std::abs(DegreesBetween(hero["facing"].get<float>(), YawTo(at, enemy)));
    const bool charging = now_ - lastFire_ < 1.0;
    const bool ready = !charging && Ready(s, "Fireball");
    if (charging || ready) {
        // The fireball leaves the way the hero faces when it is released: it turns to the enemy with the stick
        // pushed that way for a moment, then lets go and throws, and keeps turning to it until the release.
        // In high speed a full push would run it into the enemy while it turns: a light one turns it.
        const float push = fast && hero["highSpeed"].get<bool>() ? 0.3f : 1.0f;
        if (off > 5.0f) return Stick(e, (enemy - at) / std::max(distance, 0.01f) * push, s, true);
        Stick(e, 0, 0);
        if (ready) {
            Key(e, "F");
            lastFire_ = now_;
        }
        return;
    }
    // Cooling down: away from the ones coming, out to a distance, and back towards where it started when the
    // chase has taken it far, so that it circles there rather than running into a corner.
    if (distance > 8.0f) return Stick(e, 0, 0);
    glm::vec2 away = glm::length(threat) > 1e-6f ? glm::normalize(threat) : glm::vec2(0.0f, -1.0f);
    const glm::vec2 toHome = home_ - at;
    if (glm::length(toHome) > 12.0f) away = glm::normalize(away + glm::normalize(toHome) * 0.8f);
    // Pushed against something that does not give: slide along it.
    if (now_ < slideUntil_) away = glm::vec2(-away.y, away.x);
    WalkTo(e, s, hero, at.x + away.x * 5.0f, at.y + away.y * 5.0f, 0.0f);
}

void AutoPlayer::WalkTo(Engine& e, const json& s, const json& hero, float x, float z, float slowWithin) {
    const glm::vec2 at = Flat(hero["position"]);
    glm::vec2 d = glm::vec2(x, z) - at;
    const float distance = glm::length(d);
    if (distance < 0.2f) return Stick(e, 0, 0);
    d /= distance;
    // The stick moves the hero relative to where the camera looks.
    float yaw = s["camera"].is_null() ? 0.0f : glm::radians(s["camera"]["facing"].get<float>());
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    const glm::vec2 right(forward.y, -forward.x);
    const float magnitude = distance > slowWithin ? 1.0f : 0.3f;
    Stick(e, glm::dot(d, right) * magnitude, glm::dot(d, forward) * magnitude);
}

void AutoPlayer::Drive(Engine& e, const json& car, float x, float z) {
    const glm::vec2 at = Flat(car["position"]);
    const float off = DegreesBetween(car["facing"].get<float>(), YawTo(at, {x, z}));
    // Steer into the bearing; ease off the throttle in a sharp turn.
    Stick(e, std::clamp(off / 30.0f, -1.0f, 1.0f), std::abs(off) > 60.0f ? 0.4f : 1.0f);
}

}  // namespace frontend
