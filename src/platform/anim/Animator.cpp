/*
 * Keeps named parameters in one map, where a name has a single kind at a time, and starts clips
 * from triggers. A trigger set by the game stays flagged until a frame or a direct ConsumeTrigger
 * call takes it, which names the clip and rewinds its time.
 */
#include "platform/anim/Animator.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

void Animator::SetTrigger(const std::string& name) {
    // Creates the parameter if it is new, and turns a bool or float of that name into a trigger.
    auto& p = params_[name];
    p.kind = Param::Kind::Trigger;
    p.flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.kind == Param::Kind::Trigger) it->second.flag = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    auto& p = params_[name];
    if (p.kind == Param::Kind::Trigger) {
        p.flag = value;  // the bool setter writes a trigger's flag directly (false resets it)
        return;
    }
    p.kind = Param::Kind::Bool;
    p.flag = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    // A pending trigger reads as true here too; a float or an unknown name reads as false.
    return it != params_.end() && it->second.kind != Param::Kind::Float && it->second.flag;
}

void Animator::SetFloat(const std::string& name, float value) {
    auto& p = params_[name];
    p.kind = Param::Kind::Float;
    p.value = value;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = params_.find(name);
    // The kind is not checked: a name that never held a float gives the default 0.
    return it == params_.end() ? 0.0f : it->second.value;
}

bool Animator::TriggerPending(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == Param::Kind::Trigger && it->second.flag;
}

bool Animator::ConsumeTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.kind != Param::Kind::Trigger || !it->second.flag) return false;
    it->second.flag = false;
    clip = name;
    clipTime = 0.0f;
    return true;
}

void Animator::OnFrame() {
    // Time advances before triggers are taken, so a clip started below begins this frame at 0.
    clipTime += Engine::Current().clock.DeltaTime();
    if (!autoConsume) return;
    // The map is sorted by name, not by time of setting: with "jump" and "punch" both pending,
    // "jump" starts now and "punch" replaces it next frame.
    for (auto& [name, p] : params_)
        if (p.kind == Param::Kind::Trigger && p.flag) {
            ConsumeTrigger(name);
            break;  // one clip starts per frame, as a state machine takes one transition
        }
}

void Animator::Describe(Describer<Animator>& d) { d.Field("clipLength", &Animator::clipLength).Field("autoConsume", &Animator::autoConsume); }

STREAK_COMPONENT(Animator);

}  // namespace platform
