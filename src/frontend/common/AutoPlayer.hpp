#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace frontend {

// The built-in player (--autoplay). It plays the level on screen through a player's own inputs: the
// joystick, the HUD buttons pressed by name and the keys, and it reads only what the screen shows a player
// (ScreenView: the enemies inside the camera's view, the hero, the car, the minimap's markers, the HUD and
// which buttons are ready). Every few frames, at a pace the run's seed varies, it looks and decides: it
// fights the nearest enemy in view (closing in, tapping Punch and Kick, a fireball on the way when the
// button is ready, the storm on a crowd, high speed when far), chases a runaway car in high speed, gets
// into a car that stands by the road and drives it to the finish marker, and otherwise walks to the nearest
// marker on the minimap (an enemy out of view among them). Started
// outside a level, it goes there as a player does: consent, Play, past the shop to the newest level unlocked.
//
// It also writes down what it did as script lines, so a session it played can be replayed by the script
// runner frame for frame.
class AutoPlayer {
public:
    enum class Outcome { Playing, Won, Lost };
    // How it plays. Full is the built-in player above; the others are the naive and the cheap ways a new
    // player tries, kept to measure the fights against:
    //  - Stand walks up to the first enemy and there stands still pressing Punch and Kick;
    //  - Kite only throws fireballs, each at the nearest enemy coming at it once it faces it, and backs away
    //    from them while the button cools down;
    //  - Snipe throws fireballs at enemies that have not come at it yet, from 12 to 15 m off (beyond where a
    //    thug usually notices a hero), and kites once one comes;
    //  - FastKite kites with high speed on whenever the button lets it;
    //  - Rush runs to the level's goal in high speed (the person to rescue and the safe point, the runaway
    //    car, the parked car and the finish) and never strikes; a level that is won by fighting alone has
    //    no goal of that kind, and it stands there.
    // Stand, the kites and the snipe go after no goal but the enemies.
    enum class Policy { Full, Stand, Kite, Snipe, FastKite, Rush };
    // The policies by the names the command line gives them ("full", "stand", "kite", "snipe", "fast-kite",
    // "rush"); false for any other name.
    static bool PolicyNamed(const std::string& name, Policy& policy);
    static const char* PolicyNames();  // "full, stand, kite, snipe, fast-kite or rush"
    Policy policy = Policy::Full;

    // The run's seed: a player's pace differs from run to run.
    void Seed(unsigned long long seed) { rng_.seed(static_cast<std::mt19937::result_type>(seed)); }
    // Call before every frame with the frame's length. Returns what the level has come to so far.
    Outcome BeforeFrame(platform::Engine& engine, float frameSeconds);
    Outcome Result() const { return outcome_; }
    // The script lines of what it did (runs of the same stick merged, waits as frame counts).
    std::string Script() const;
    // It pressed the button whose object is named so (the session recorder writes it down).
    std::function<void(const std::string& name)> onPress;

private:
    void Think(platform::Engine& engine, const nlohmann::json& state);
    void Fight(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero);
    void Naive(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero);
    void Kite(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero, glm::vec2 nearest);
    void Snipe(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero, glm::vec2 nearest);
    void Rush(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero);
    // High speed switched on when it is off and the button is ready.
    void Hurry(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero);
    // Whether any enemy in view comes at the hero (judged against the last look, which it leaves as it is).
    bool AnyComing(const nlohmann::json& state, glm::vec2 hero) const;
    // The level's goal markers on the minimap (the person to rescue, the safe point, the finish).
    static std::vector<glm::vec2> Goals(const nlohmann::json& state);
    void WalkTo(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero, float x, float z,
                float slowWithin);
    void WalkToMarker(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero);
    // True (and the tap counted) when a player's pace lets the button tapped last at `last` be tapped again.
    bool Tapped(double& last);
    // Whether an enemy seen at `enemy` comes at the hero at `hero`, judged from where it stood at the last look.
    bool Coming(glm::vec2 enemy, glm::vec2 hero) const;
    void Drive(platform::Engine& engine, const nlohmann::json& car, float x, float z);
    // Gets into a car standing by the road: to its driver's door, and Drive.
    // A car running away along its road: caught in high speed, past whatever stands in the way.
    void ChaseCar(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero, const nlohmann::json& car);
    void BoardCar(platform::Engine& engine, const nlohmann::json& state, const nlohmann::json& hero, const nlohmann::json& car);
    // The stick in tenths; a change of a tenth is let pass unless `precise` (aiming).
    void Stick(platform::Engine& engine, float x, float y, bool precise = false);
    // The stick pushed fully along a direction on the ground, as the camera looks now.
    void Stick(platform::Engine& engine, glm::vec2 world, const nlohmann::json& state, bool precise);
    bool Press(platform::Engine& engine, const std::string& button);
    void Key(platform::Engine& engine, const std::string& key);
    void Line(const std::string& line);

    Outcome outcome_ = Outcome::Playing;
    long long frame_ = 0;        // frames seen
    double now_ = 0.0;           // unscaled seconds seen
    double lastPunch_ = -10.0, lastKick_ = -10.0, lastFire_ = -10.0, lastSpeed_ = -10.0;
    double tap_ = 0.25;          // seconds until the next tap of the same attack
    long long nextLook_ = 1;     // the frame of the next look
    std::mt19937 rng_{1};        // a player's pace from look to look
    std::vector<glm::vec2> lastEnemies_;  // Kite: where the enemies in view stood at the last look
    glm::vec2 lastHero_{0.0f};
    bool standing_ = false;      // Stand: it has reached the fight and stays where it is
    bool offered_ = false;       // the low-health offer was taken once already
    bool chased_ = false;        // it has seen the car run away along its road
    glm::vec2 home_{0.0f};       // Kite: where it stood when it first looked
    bool homeSet_ = false;
    glm::vec2 lastAt_{0.0f};     // where the hero stood at the last look
    int stuckLooks_ = 0;         // looks in a row with the stick pushed hard and the hero hardly moved
    double slideUntil_ = -10.0;  // Kite: sliding along what is in the way until then
    float stickX_ = 0.0f, stickY_ = 0.0f;
    std::string script_;
    long long idleFrames_ = 0;   // frames since the last script line
};

}  // namespace frontend
