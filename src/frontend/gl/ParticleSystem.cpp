/*
 * Creates and moves short-lived specks, all held in one list of limited size. Spawn adds a whole
 * burst at once, while Stream adds a few specks per call from an emitter remembered by its key;
 * Update then ages and moves them, removes the dead and lets the confetti rain go on. An emitter
 * has to be streamed between one Update and the next, or its remembered position is dropped. Every
 * random choice draws on one shared generator, so adding or removing a draw changes all later
 * specks.
 */
#include "frontend/gl/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {

float ParticleSystem::Random() {
    // xorshift32: the same sparks every run, and no clock read for a seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // never reached.
    return float(state_ >> 8) / float(1u << 24);
}

// An even height plus an even angle covers the sphere evenly, without crowding at the poles. The
// max guards the square root against a slightly negative rounding result.
glm::vec3 ParticleSystem::RandomDirection() {
    float z = Random() * 2.0f - 1.0f, a = Random() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

void ParticleSystem::Add(const Particle& p) {
    if (live_.size() >= kCapacity) return;  // a full system drops new specks rather than old ones mid-flight
    live_.push_back(p);
}

void ParticleSystem::Spawn(Burst kind, glm::vec3 at, glm::vec3 facing) {
    // A zero vector cannot be normalized without giving NaN, so a missing direction becomes +Z.
    facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : glm::vec3(0, 0, 1);
    if (kind == Burst::Hit || kind == Burst::HeavyHit) {
        const bool heavy = kind == Burst::HeavyHit;
        // The flash: a white-hot ball that swells and is gone in a tenth of a second.
        Particle flash;
        flash.position = at + facing * 0.1f;
        flash.color = {1.0f, 0.97f, 0.8f, 0.95f};
        flash.size = heavy ? 0.55f : 0.4f;
        // Growth is per second: a normal flash swells from 0.4 to about 0.4 + 6 * 0.1 = 1.0 in its
        // life, a heavy one from 0.55 to about 1.72.
        flash.grow = heavy ? 9.0f : 6.0f;
        flash.life = heavy ? 0.13f : 0.1f;
        Add(flash);
        const int sparks = heavy ? 26 : 16;
        for (int i = 0; i < sparks; ++i) {
            Particle s;
            s.position = at;
            // Sparks lean towards `facing` and up. The two pushes add up to at most 0.95, less
            // than the unit random direction, so the sum cannot cancel to zero before normalizing.
            glm::vec3 d = glm::normalize(RandomDirection() + facing * 0.6f + glm::vec3(0, 0.35f, 0));
            s.velocity = d * (heavy ? 7.0f + 6.0f * Random() : 5.0f + 4.0f * Random());
            float warm = Random();
            // One draw drives green and blue together, so the colours run from orange-yellow (1,
            // 0.75, 0.25) to pale yellow (1, 1, 0.75).
            s.color = {1.0f, 0.75f + 0.25f * warm, 0.25f + 0.5f * warm, 1.0f};
            s.size = 0.05f + 0.035f * Random();
            s.grow = -0.12f;
            s.life = 0.22f + 0.2f * Random();
            s.gravity = 9.0f;
            s.drag = 2.5f;
            s.stretch = 0.035f;
            Add(s);
        }
        return;
    }
    if (kind == Burst::Down) {
        // Dust thrown up round the body, with a few bright chips.
        for (int i = 0; i < 22; ++i) {
            Particle p;
            glm::vec3 d = RandomDirection();
            // Folds the lower half of the sphere upwards and flattens it, so the dust spreads
            // outwards and none is thrown down.
            d.y = std::abs(d.y) * 0.5f;
            p.position = at + glm::vec3(d.x, -0.6f, d.z) * 0.4f;
            p.velocity = d * (2.0f + 2.5f * Random()) + glm::vec3(0, 1.0f, 0);
            float g = 0.65f + 0.15f * Random();
            p.color = {g, g * 0.93f, g * 0.82f, 0.45f};
            p.size = 0.22f + 0.15f * Random();
            p.grow = 1.4f;
            p.puff = true;
            p.life = 0.6f + 0.4f * Random();
            p.drag = 3.0f;
            p.gravity = 1.0f;
            p.spin = (Random() - 0.5f) * 6.0f;
            Add(p);
        }
        for (int i = 0; i < 14; ++i) {
            Particle p;
            p.position = at;
            p.velocity = glm::normalize(RandomDirection() + glm::vec3(0, 0.8f, 0)) * (4.0f + 3.0f * Random());
            p.color = {1.0f, 0.85f, 0.35f, 1.0f};
            p.size = 0.07f;
            p.life = 0.5f + 0.3f * Random();
            p.gravity = 9.0f;
            p.drag = 1.0f;
            p.spin = 8.0f;
            Add(p);
        }
        return;
    }
    // A win: confetti shot up round the hero, then raining on it for a while.
    for (int i = 0; i < 160; ++i) {
        // Place and velocity share the angle, so each piece flies away from the centre.
        float a = Random() * 6.2831853f, r = 0.5f + 1.5f * Random();
        Confetti(at + glm::vec3(std::cos(a) * r, 0.5f + Random(), std::sin(a) * r),
                 {std::cos(a) * (1.0f + 2.0f * Random()), 7.0f + 5.0f * Random(), std::sin(a) * (1.0f + 2.0f * Random())});
    }
    // Only arms the rain; Update drops the pieces, about 7 * 70 = 490 in all. Another win restarts
    // it at the new place.
    rainLeft_ = 7.0f;
    rainAt_ = at;
}

void ParticleSystem::Confetti(glm::vec3 at, glm::vec3 velocity) {
    static const glm::vec3 colours[] = {{1.0f, 0.25f, 0.3f}, {1.0f, 0.85f, 0.2f}, {0.25f, 0.8f, 1.0f},
                                        {0.4f, 0.95f, 0.4f}, {0.95f, 0.45f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    Particle p;
    p.position = at;
    p.velocity = velocity;
    p.color = {colours[int(Random() * 6.0f) % 6], 1.0f};
    p.size = 0.09f + 0.05f * Random();
    p.life = 4.0f + 2.0f * Random();
    p.gravity = 4.0f;
    p.drag = 1.6f;
    p.spin = 4.0f + 8.0f * Random();
    p.realTime = true;
    Add(p);
}

void ParticleSystem::Stream(const std::string& effect, uint64_t key, glm::vec3 at, glm::vec3 size, glm::vec4 color, float dt) {
    // A new key gets a fresh emitter here. With no earlier position its first move counts as zero,
    // so no trail is drawn from the origin.
    Emitter& em = emitters_[key];
    glm::vec3 moved = em.started ? at - em.last : glm::vec3(0.0f);
    em.last = at;
    em.seen = em.started = true;
    // Position and `seen` are already stored, so a frame with the clock stopped keeps the emitter
    // alive without dividing by zero.
    if (dt <= 0.0f) return;
    glm::vec3 velocity = moved / dt;
    float rate = 0.0f;
    // An unknown effect keeps rate 0 and emits nothing. The minimum speed for "speed" also ensures
    // a horizontal direction to normalize further down.
    if (effect == "fireball") rate = 200.0f;
    else if (effect == "storm") rate = 45.0f;
    else if (effect == "speed") rate = glm::length(glm::vec3(velocity.x, 0, velocity.z)) > 1.5f ? 70.0f : 0.0f;
    // The fraction is carried over: at 45 per second and 0.02 s frames, 0.9 is due and none is
    // born, then 1.8 is due, one is born and 0.8 stays.
    em.owed += rate * dt;
    int n = int(em.owed);
    em.owed -= float(n);
    for (int i = 0; i < n; ++i) {
        // Spread the births along the way travelled this frame, so a fast trail has no gaps.
        float along = (float(i) + Random()) / float(n);
        // `along` near 0 is the present position, near 1 that of the last call.
        glm::vec3 from = at - moved * along;
        Particle p;
        if (effect == "fireball") {
            p.position = from + RandomDirection() * 0.12f;
            p.velocity = RandomDirection() * 0.6f + glm::vec3(0, 0.8f, 0);
            float heat = Random();
            p.color = {1.0f, 0.45f + 0.5f * heat, 0.1f + 0.3f * heat * heat, 0.85f};
            p.size = 0.22f + 0.12f * Random();
            p.grow = -0.5f;
            p.life = 0.3f + 0.2f * Random();
            p.drag = 2.0f;
            p.spin = (Random() - 0.5f) * 10.0f;
        } else if (effect == "storm") {
            // Dust boiling out of the storm's foot.
            float a = Random() * 6.2831853f, r = 0.35f * std::max(size.x, size.z) * (0.6f + 0.4f * Random());
            glm::vec3 out{std::cos(a), 0.0f, std::sin(a)};
            p.position = from + out * r + glm::vec3(0, -0.4f * size.y + 0.2f * Random(), 0);
            // Outward drift of 1 to 2 plus a steady 3 at right angles to it, so the dust mainly
            // circles the storm while rising.
            p.velocity = out * (1.0f + Random()) + glm::vec3(-out.z, 0, out.x) * 3.0f + glm::vec3(0, 0.6f + Random(), 0);
            float g = 0.55f + 0.2f * Random();
            p.color = {glm::vec3(color) * g + glm::vec3(0.1f), 0.3f};
            p.size = 0.3f + 0.25f * Random();
            p.grow = 0.9f;
            p.puff = true;
            p.life = 0.9f + 0.5f * Random();
            p.drag = 1.2f;
            p.spin = (Random() - 0.5f) * 3.0f;
        } else {
            // A runner's dust: puffs left lying at the feet, thrown a little sideways and up.
            glm::vec3 back = -glm::normalize(glm::vec3(velocity.x, 0, velocity.z));
            glm::vec3 side{-back.z, 0, back.x};
            p.position = from + glm::vec3(0, -size.y * 0.5f - 0.8f, 0) + side * ((Random() - 0.5f) * 0.5f);
            p.velocity = back * (1.0f + Random()) + side * ((Random() - 0.5f) * 2.0f) + glm::vec3(0, 0.8f + 0.8f * Random(), 0);
            float g = 0.7f + 0.15f * Random();
            p.color = {g, g * 0.92f, g * 0.8f, 0.4f};
            p.size = 0.18f + 0.14f * Random();
            p.grow = 1.1f;
            p.puff = true;
            p.life = 0.55f + 0.35f * Random();
            p.drag = 2.5f;
            p.gravity = 0.5f;
            p.spin = (Random() - 0.5f) * 4.0f;
        }
        // Born somewhere in the frame: age it by the part of the frame already gone.
        p.age = along * dt;
        // Moved by the same age, so that specks born early in the frame have already left the
        // path.
        p.position += p.velocity * p.age;
        Add(p);
    }
}

void ParticleSystem::Update(float dt, float realDt) {
    if (rainLeft_ > 0.0f && realDt > 0.0f) {
        rainLeft_ -= realDt;
        rainOwed_ += 70.0f * realDt;
        for (; rainOwed_ >= 1.0f; rainOwed_ -= 1.0f) {
            // The square root spreads the pieces evenly over the disc: a quarter of the draws fall
            // within 3 m, which is a quarter of the area.
            float a = Random() * 6.2831853f, r = 6.0f * std::sqrt(Random());
            Confetti(rainAt_ + glm::vec3(std::cos(a) * r, 5.0f + 2.0f * Random(), std::sin(a) * r),
                     {(Random() - 0.5f) * 1.5f, -1.0f, (Random() - 0.5f) * 1.5f});
        }
    }
    for (Particle& p : live_) {
        float step = p.realTime ? realDt : dt;
        // With the game clock at 0 the other specks freeze in place while confetti goes on.
        if (step <= 0.0f) continue;
        p.age += step;
        p.velocity.y -= p.gravity * step;
        // Without the clamp a long step would reverse the motion: drag 3 over 0.5 s gives a factor
        // of -0.5.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * step);
        p.position += p.velocity * step;
        if (p.position.y < 0.02f && p.velocity.y < 0.0f) {
            // Specks settle on the street rather than fall through it.
            p.position.y = 0.02f;
            // Gravity brings a resting speck back here on later steps, so its slide and spin die
            // out quickly.
            p.velocity = glm::vec3(p.velocity.x * 0.3f, 0.0f, p.velocity.z * 0.3f);
            p.spin *= 0.3f;
        }
        p.size = std::max(0.0f, p.size + p.grow * step);
    }
    // Runs after the movement, so specks that expired or shrank to nothing in this step are not
    // left in Live().
    std::erase_if(live_, [](const Particle& p) { return p.age >= p.life || p.size <= 0.0f; });
    // Emitters that were not seen since the last update are gone (a fireball that hit, a storm that ended).
    std::erase_if(emitters_, [](const auto& e) { return !e.second.seen; });
    // Marks are reset after the removal above; the other way round every emitter would be dropped.
    for (auto& [key, e] : emitters_) e.seen = false;
}

// Forgetting the emitters matters as well: a reused key would otherwise draw a trail from its old
// position to the new one.
void ParticleSystem::Clear() {
    live_.clear();
    rainLeft_ = 0.0f;
    emitters_.clear();
}

}  // namespace frontend
