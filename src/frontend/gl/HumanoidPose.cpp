#include "frontend/gl/HumanoidPose.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Animator.hpp"

namespace frontend {

namespace {

using Pose = platform::Model::Pose;
constexpr float kPi = 3.14159265358979f;
float Rad(float deg) { return deg * kPi / 180.0f; }

// Strike shape of a clip: out fast (first 30 %), back slowly.
float Strike(float t) { return t < 0.3f ? t / 0.3f : 1.0f - (t - 0.3f) / 0.7f; }

// Rotations in the character's frame. Pitching a limb "forward" swings its lower end towards +Z.
glm::mat4 Pitch(float deg) { return glm::rotate(glm::mat4(1.0f), Rad(-deg), glm::vec3(1, 0, 0)); }
glm::mat4 Yaw(float deg) { return glm::rotate(glm::mat4(1.0f), Rad(deg), glm::vec3(0, 1, 0)); }
glm::mat4 Roll(float deg) { return glm::rotate(glm::mat4(1.0f), Rad(deg), glm::vec3(0, 0, 1)); }
glm::mat4 Move(glm::vec3 v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 Size(glm::vec3 v) { return glm::scale(glm::mat4(1.0f), v); }

struct Limbs {
    float armL = 0, armR = 0;        // forward pitch of each arm, degrees
    float armOutL = 6, armOutR = 6;  // sideways lift
    float armInL = 0, armInR = 0;    // turn towards the middle (clapping)
    float legL = 0, legR = 0;        // forward pitch of each leg
    float lean = 0;                  // body pitch forward (negative leans back)
    float twist = 0;                 // body yaw
    float fall = 0;                  // 0 standing .. 1 lying on the back
    float bob = 0;                   // vertical offset, metres
};

Limbs Animate(const HumanoidPose::Input& in) {
    Limbs l;
    float t = HumanoidPose::Progress(in.clipTime, in.clipLength);
    bool inClip = in.pose != Pose::None && in.clipTime < in.clipLength;

    // Walking and running under everything else.
    float speed = in.walking ? std::fmax(in.speed, 1.0f) : in.speed;
    if (speed > 0.1f) {
        float run = glm::clamp(speed / 2.0f, 0.0f, 1.0f);
        float cycle = (in.time * (5.0f + 5.0f * run)) + in.phase;
        float swing = std::sin(cycle) * (30.0f + 25.0f * run);
        l.legL = swing;
        l.legR = -swing;
        l.armL = -swing * 0.9f;
        l.armR = swing * 0.9f;
        l.lean = 6.0f + 14.0f * run;
        l.bob = std::fabs(std::cos(cycle)) * (0.03f + 0.04f * run);
    } else {
        l.bob = 0.008f * std::sin(in.time * 2.0f + in.phase);
        l.armOutL = l.armOutR = 6.0f + 2.0f * std::sin(in.time * 2.0f + in.phase);
    }

    if (inClip) {
        const Pose c = in.pose;
        float s = Strike(t);
        if (c == Pose::RightPunch) {
            l.armR = 90.0f * s + l.armR * (1 - s);
            l.armOutR = 0;
            l.twist = -20.0f * s;
        } else if (c == Pose::LeftPunch) {
            l.armL = 90.0f * s + l.armL * (1 - s);
            l.armOutL = 0;
            l.twist = 20.0f * s;
        } else if (c == Pose::Kick) {
            l.legR = 85.0f * s;
            l.legL = -5.0f * s;
            l.lean = -15.0f * s;
            l.armL = l.armR = -20.0f * s;
            l.armOutL = l.armOutR = 25.0f * s;
        } else if (c == Pose::Throw) {
            // Pull back to charge, then thrust both hands forward.
            float a = t < 0.5f ? -35.0f * (t / 0.5f) : -35.0f + 125.0f * std::fmin(1.0f, (t - 0.5f) / 0.2f);
            l.armL = l.armR = a;
            l.armOutL = l.armOutR = 0;
            l.armInL = l.armInR = t < 0.5f ? 0.0f : 12.0f;
            l.lean = t < 0.5f ? -8.0f : 8.0f;
        } else if (c == Pose::Recoil || c == Pose::HardRecoil || c == Pose::BlastRecoil) {
            float k = c == Pose::BlastRecoil ? 1.6f : c == Pose::HardRecoil ? 1.25f : 1.0f;
            float r = std::sin(t * kPi);
            l.lean = -25.0f * k * r;
            l.armL = l.armR = -25.0f * r;
            l.armOutL = l.armOutR = 6.0f + 40.0f * r;
            l.legL = 10.0f * r;
        } else if (c == Pose::Clap) {
            l.armL = l.armR = 70.0f;
            l.armOutL = l.armOutR = 0;
            float beat = 0.5f + 0.5f * std::sin(in.clipTime * 2.0f * kPi * 4.0f);
            l.armInL = l.armInR = 8.0f + 18.0f * beat;
        } else if (c == Pose::Fall) {
            l.fall = std::fmin(1.0f, in.clipTime / std::fmax(0.1f, in.clipLength * 0.8f));
        }
    }
    if (in.dead) l.fall = in.pose == Pose::Fall ? std::fmax(l.fall, std::fmin(1.0f, in.clipTime / std::fmax(0.1f, in.clipLength * 0.8f))) : 1.0f;
    if (l.fall > 0) {
        l.legL = l.legR = 0;
        l.armL = l.armR = -20.0f * l.fall;
        l.armOutL = l.armOutR = 6.0f + 60.0f * l.fall;
        l.armInL = l.armInR = 0;
        l.twist = 0;
        l.lean = 0;
        l.bob = 0;
    }
    return l;
}

}  // namespace

HumanoidPose::Input HumanoidPose::FromAnimator(const platform::Animator* a, const platform::Model& model, float time,
                                               float phase) {
    Input in;
    in.time = time;
    in.phase = phase;
    if (!a) return in;
    in.pose = model.PoseFor(a->clip);
    in.clipTime = a->clipTime;
    in.clipLength = a->clipLength;
    in.speed = a->GetFloat("Speed");
    in.walking = a->GetBool("Walking");
    in.dead = a->GetBool("Dead") || a->GetBool("Died");
    return in;
}

std::vector<HumanoidPose::Part> HumanoidPose::Pose(const Input& in, float height, float girth) {
    Limbs l = Animate(in);
    // Built for a 1.8 m body standing on y = 0, then scaled to `height` and centred.
    const float s = height / 1.8f;
    const float g = glm::clamp(girth, 0.5f, 2.0f);
    glm::mat4 root = Move({0, -height / 2, 0}) * Size(glm::vec3(s));
    // Falling turns the whole body about its heels, backwards.
    root = root * Move({0, 0, -0.1f}) * Pitch(90.0f * l.fall) * Move({0, 0, 0.1f});
    root = root * Move({0, l.bob, 0});

    const float hipY = 0.86f, shoulderY = 1.42f;
    glm::mat4 hips = root * Move({0, hipY, 0}) * Yaw(l.twist * 0.3f);
    glm::mat4 chest = hips * Pitch(-l.lean) * Yaw(l.twist * 0.7f);

    std::vector<Part> parts;
    parts.reserve(13);
    auto add = [&](Mesh m, Role r, const glm::mat4& at) { parts.push_back({m, r, at}); };

    // Torso and head ride on the chest.
    add(Mesh::Box, Role::Body, chest * Move({0, 0.30f, 0}) * Size({0.46f * g, 0.62f, 0.26f * g}));
    glm::mat4 head = chest * Move({0, 0.78f, 0});
    add(Mesh::Sphere, Role::Skin, head * Size({0.3f, 0.32f, 0.3f}));
    // Hair (or the hero's mask) covers the top and back of the head and leaves the face.
    add(Mesh::Sphere, Role::Hair, head * Move({0, 0.035f, -0.035f}) * Size({0.315f, 0.3f, 0.3f}));
    add(Mesh::Box, Role::Eyes, head * Move({-0.065f, 0.03f, 0.135f}) * Size({0.05f, 0.06f, 0.04f}));
    add(Mesh::Box, Role::Eyes, head * Move({0.065f, 0.03f, 0.135f}) * Size({0.05f, 0.06f, 0.04f}));

    // Arms hang from the shoulders: pitch (forward), roll (out to the side), yaw (in towards the middle).
    for (int side = -1; side <= 1; side += 2) {
        bool left = side < 0;
        float pitch = left ? l.armL : l.armR, out = left ? l.armOutL : l.armOutR, in2 = left ? l.armInL : l.armInR;
        glm::mat4 shoulder = chest * Move({side * 0.3f * g, shoulderY - hipY, 0}) * Yaw(-side * in2) *
                             Roll(side * out) * Pitch(pitch);
        add(Mesh::Box, Role::Body, shoulder * Move({0, -0.3f, 0}) * Size({0.14f, 0.6f, 0.14f}));
        add(Mesh::Sphere, Role::Skin, shoulder * Move({0, -0.64f, 0}) * Size(glm::vec3(0.13f)));
    }
    // Legs hang from the hips.
    for (int side = -1; side <= 1; side += 2) {
        float pitch = side < 0 ? l.legL : l.legR;
        glm::mat4 hip = hips * Move({side * 0.12f * g, 0, 0}) * Pitch(pitch);
        add(Mesh::Box, Role::Legs, hip * Move({0, -0.41f, 0}) * Size({0.17f * g, 0.82f, 0.18f * g}));
        add(Mesh::Box, Role::Shoes, hip * Move({0, -0.82f, 0.05f}) * Size({0.18f * g, 0.08f, 0.28f}));
    }
    return parts;
}

}  // namespace frontend
