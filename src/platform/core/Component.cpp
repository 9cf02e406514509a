/*
 * Gives components their way to the engine: most calls forward to the current Engine, while
 * enabling and routines are handled here. The component's list shares ownership of its running
 * routines, and handles only refer to them weakly.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"

namespace platform {

Transform& Component::GetTransform() const { return object_->transform; }


void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before OnCreate has run, or while the object is inactive, only the flag changes and no hook
    // is called.
    if (!object_ || !object_->ActiveInHierarchy() || !created_) return;
    if (on) OnActivate();
    else OnDeactivate();
}

Engine& Component::GetEngine() const { return Engine::Current(); }
Object* Component::FindWithTag(std::string_view tag) const { return Engine::Current().FindWithTag(tag); }
Object* Component::FindByName(std::string_view name) const { return Engine::Current().FindByName(name); }
Object& Component::Spawn(const Object& prefab, const glm::vec3& position, const glm::quat& rotation) const {
    return Engine::Current().Spawn(prefab, position, rotation);
}
void Component::Destroy(Object& target, float delaySeconds) const { Engine::Current().Destroy(target, delaySeconds); }
void Component::Log(std::string_view text) const { Engine::Current().Log(std::string(text)); }

void Component::ScheduleSelf(std::function<void()> fn, float seconds) {
    Engine& e = Engine::Current();
    // The scheduler gets an absolute time on the game clock: 2 seconds asked for at 10 is due at
    // 12.
    e.scheduler.Call(this, std::move(fn), e.clock.Time() + seconds);
}

void Component::CancelInvokes() { Engine::Current().scheduler.CancelCalls(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
    auto run = std::make_shared<RoutineRun>();
    run->handle = routine.Release();
    run->owner = this;
    run->handle.promise().run = run.get();
    // Listed before the first Resume, so the routine can already be stopped from inside its own
    // first step; the local pointer keeps it alive meanwhile. One that ends without waiting is
    // removed at once.
    routines_.push_back(run);
    RoutineHandle handle(run);
    if (!run->Resume()) std::erase(routines_, run);
    return handle;
}

void Component::StopRoutine(const RoutineHandle& routine) {
    // An expired handle or another component's routine is ignored.
    if (auto run = routine.run_.lock(); run && run->owner == this) std::erase(routines_, run);
}

void Component::StopRoutines() { routines_.clear(); }

}  // namespace platform
