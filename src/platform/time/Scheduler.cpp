#include "platform/time/Scheduler.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

void Scheduler::Call(Component* owner, std::function<void()> fn, double dueTime) {
    timed_.push({dueTime, seq_++, Ref<Component>(owner), owner != nullptr, owner ? owner->invokeEpoch : 0u,
                 std::move(fn), {}});
}

void Scheduler::ResumeAt(const std::shared_ptr<RoutineRun>& run, double dueTime) {
    timed_.push({dueTime, seq_++, {}, false, 0u, {}, run});
}

void Scheduler::ResumeWhen(const std::shared_ptr<RoutineRun>& run, std::function<bool()> predicate) {
    polled_.push_back({run, std::move(predicate)});
}

void Scheduler::CancelCalls(const Component* owner) {
    // Entries carry the epoch they were scheduled in; a new epoch makes the old ones stale.
    const_cast<Component*>(owner)->invokeEpoch++;
}

void Scheduler::RunDue(double now) {
    while (!timed_.empty() && timed_.top().due <= now + 1e-9) {
        Timed t = std::move(const_cast<Timed&>(timed_.top()));
        timed_.pop();
        if (t.fn) {
            if (t.owned) {
                Component* c = t.owner.Get();
                if (!c || c->destroyed || c->invokeEpoch != t.epoch) continue;
            }
            t.fn();
        } else if (auto run = t.run.lock()) {
            if (run->owner && !run->owner->destroyed) run->Resume();
        }
    }
    // Sequences waiting on a condition. Resuming may add new waits, so walk a snapshot.
    if (polled_.empty()) return;
    std::vector<Polled> waiting;
    waiting.swap(polled_);
    for (auto& p : waiting) {
        auto run = p.run.lock();
        if (!run || !run->owner || run->owner->destroyed) continue;
        if (p.predicate()) run->Resume();
        else polled_.push_back(std::move(p));
    }
}

void Scheduler::Clear() {
    timed_ = {};
    polled_.clear();
}

bool RoutineRun::Resume() {
    auto keep = shared_from_this();  // the owner may drop us while we run
    handle.resume();
    if (handle.promise().error) {
        try {
            std::rethrow_exception(handle.promise().error);
        } catch (const std::exception& e) {
            Engine::Current().events.Emit("error", {{"text", std::string("sequence failed: ") + e.what()}});
        }
        handle.promise().error = nullptr;
    }
    if (handle.done()) {
        if (owner) std::erase(owner->routines, keep);
        return false;
    }
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    Engine& e = Engine::Current();
    e.scheduler.ResumeAt(h.promise().run->shared_from_this(), e.clock.Time() + seconds);
}

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
    Engine::Current().scheduler.ResumeWhen(h.promise().run->shared_from_this(), std::move(predicate));
}

}  // namespace platform
