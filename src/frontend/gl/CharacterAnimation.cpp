#include "frontend/gl/CharacterAnimation.hpp"

#include <cmath>

#include "platform/anim/Animator.hpp"

namespace frontend {

namespace {

// A negative time: "seconds since this clip was chosen", which the track knows and the chooser does not.
constexpr float kSinceChosen = -1.0f;

bool Has(const platform::ModelFile& f, const std::string& clip) { return f.FindClip(clip) >= 0; }

}  // namespace

CharacterAnimation::Choice CharacterAnimation::Choose(const platform::ModelFile& f, const platform::Animator* a,
                                                      const std::string& idle, float now) {
    if (!a) return {idle, now, true};
    if (a->GetBool("Dead") || a->GetBool("Died")) {
        if (!Has(f, "Death")) return {idle, now, true};
        // Enemies start their death with the trigger; the hero's comes with the bool alone.
        return {"Death", a->clip == "Death" ? a->clipTime : kSinceChosen, false};
    }
    if (!a->clip.empty()) {
        int c = f.FindClip(a->clip);
        if (c >= 0 && a->clipTime < f.clips[size_t(c)].duration) return {a->clip, a->clipTime, false};
    }
    float speed = a->GetFloat("Speed");
    if (a->GetBool("Walking")) speed = std::fmax(speed, 0.3f);
    const char* gait = speed >= 1.4f ? "Sprint" : speed >= 0.55f ? "Run" : speed >= 0.05f ? "Walk" : nullptr;
    // A model without a gait takes the next slower one.
    for (const char* g : {"Sprint", "Run", "Walk"}) {
        if (!gait) break;
        if (std::string(g) != gait) continue;
        if (Has(f, g)) return {g, now, true};
        gait = g == std::string("Sprint") ? "Run" : g == std::string("Run") ? "Walk" : nullptr;
    }
    return {idle, now, true};
}

std::vector<platform::NodePose> CharacterAnimation::Sample(const platform::ModelFile& f, const std::string& clip, float time, bool loop) {
    std::vector<platform::NodePose> pose = f.RestPose();
    int c = f.FindClip(clip);
    if (c < 0) return pose;
    const platform::ModelClip& k = f.clips[size_t(c)];
    if (loop && k.duration > 0.0f) time = std::fmod(std::fmax(time, 0.0f), k.duration);
    f.Sample(k, time, pose);
    return pose;
}

std::vector<platform::NodePose> CharacterAnimation::Pose(const platform::ModelFile& f, uint64_t who, const Choice& choice, float now) {
    Track& t = tracks_[who];
    const bool fresh = t.file != &f;
    // Every clip is kept as the moment its time was 0, so that the one being left goes on moving through
    // the fade as it would have.
    float origin = choice.loop ? 0.0f : choice.time < 0.0f ? (fresh || choice.clip != t.clip ? now : t.origin) : now - choice.time;
    if (fresh) {
        t = Track{};
        t.file = &f;
        t.clip = choice.clip;
        t.origin = origin;
        t.loop = choice.loop;
    }
    // A new clip, or the same one-shot started again (a second punch).
    if (choice.clip != t.clip || (!choice.loop && std::fabs(origin - t.origin) > 0.05f)) {
        t.previousClip = t.clip;
        t.previousOrigin = t.origin;
        t.previousLoop = t.loop;
        t.changedAt = now;
        t.clip = choice.clip;
        t.loop = choice.loop;
    }
    t.origin = origin;
    t.seen = now;
    std::vector<platform::NodePose> pose = Sample(f, t.clip, now - t.origin, t.loop);
    float w = (now - t.changedAt) / kFade;
    if (w >= 1.0f) return pose;
    std::vector<platform::NodePose> old = Sample(f, t.previousClip, now - t.previousOrigin, t.previousLoop);
    platform::BlendPose(old, pose, glm::clamp(w, 0.0f, 1.0f));
    return old;
}

void CharacterAnimation::Forget(float before) { std::erase_if(tracks_, [before](const auto& t) { return t.second.seen < before; }); }

}  // namespace frontend
