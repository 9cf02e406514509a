#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace frontend {

// The world's sparks, dust, trails and confetti: short-lived specks that are born in bursts (a blow that
// lands, an enemy going down, a win) or streams (a fireball's trail, a storm's dust, a runner's dust), fly,
// fall, slow down, shrink and fade. No GL here: the scene batcher turns the live specks into instances of
// one mesh, drawn in one call. Confetti runs on real time, so it still falls while a won level holds the
// game clock at 0; everything else on game time.
class ParticleSystem {
public:
    enum class Burst { Hit, HeavyHit, Down, Win };
    struct Particle {
        glm::vec3 position{0.0f}, velocity{0.0f};
        glm::vec4 color{1.0f};
        float size = 0.1f;     // edge of the speck, metres
        float grow = 0.0f;     // size change per second of life (puffs swell, sparks shrink)
        float life = 1.0f, age = 0.0f;
        float gravity = 0.0f;  // m/s^2 downwards
        float drag = 0.0f;     // fraction of speed lost per second
        float spin = 0.0f;     // radians per second about the speck's own axis
        float stretch = 0.0f;  // seconds of travel drawn as a streak behind the speck
        bool realTime = false;
        bool puff = false;     // a soft round puff of dust, not a hard chip
        // How far the speck has faded: 1 when born, 0 at the end of its life.
        float Fade() const { return glm::clamp(1.0f - age / life, 0.0f, 1.0f); }
    };

    // A burst at `at`; `up` is the world's up, `facing` the direction the burst is thrown towards (the camera).
    void Spawn(Burst kind, glm::vec3 at, glm::vec3 facing = {0, 0, 1});
    // A stream of the named effect ("fireball", "storm", "speed") from emitter `key` now at `at` (the box of
    // `size` around it); called every frame the emitter is seen. `dt` is the game time since the last frame.
    void Stream(const std::string& effect, uint64_t key, glm::vec3 at, glm::vec3 size, glm::vec4 color, float dt);
    // Moves every speck on; game-time specks by `dt`, real-time ones by `realDt`. Dead ones go.
    void Update(float dt, float realDt);
    void Clear();

    const std::vector<Particle>& Live() const { return live_; }
    static constexpr size_t kCapacity = 3000;

private:
    float Random();                        // [0, 1)
    glm::vec3 RandomDirection();           // on the unit sphere
    void Add(const Particle& p);

    std::vector<Particle> live_;
    struct Emitter {
        glm::vec3 last{0.0f};
        float owed = 0.0f;  // specks due but not yet born (streams emit at a rate, frames are uneven)
        bool seen = false, started = false;
    };
    std::map<uint64_t, Emitter> emitters_;
    // After a win, confetti keeps raining round the hero for a few real seconds (over the won panel too).
    float rainLeft_ = 0.0f, rainOwed_ = 0.0f;
    glm::vec3 rainAt_{0.0f};
    void Confetti(glm::vec3 at, glm::vec3 velocity);
    uint32_t state_ = 0x9e3779b9u;
};

}  // namespace frontend
