/*
 * Keeps two waiting lists: a heap of calls and wake-ups ordered by due time, and a plain list of
 * sequences that wait on a condition. A co_await on a wait ends in await_suspend, which files the
 * sequence here; RunDue later resumes it, and it may file itself again before returning. The lists
 * hold sequences weakly, so a stopped one is skipped when its turn comes.
 */
#include "platform/time/Scheduler.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

// The `owned` flag lets RunDue tell an ownerless call, which must run, from one whose owner has
// died: both have a null Ref.
void Scheduler::Call(Component* owner, std::function<void()> fn, double dueTime) {
    Push({dueTime, seq_++, Ref<Component>(owner), owner != nullptr, owner ? owner->invokeEpoch_ : 0u, std::move(fn), {}});
}

void Scheduler::ResumeAt(const std::shared_ptr<RoutineRun>& run, double dueTime) {
    Push({dueTime, seq_++, {}, false, 0u, {}, run});
}

void Scheduler::Push(Timed t) {
    timed_.push_back(std::move(t));
    std::push_heap(timed_.begin(), timed_.end(), std::greater<Timed>());
}

void Scheduler::ResumeWhen(const std::shared_ptr<RoutineRun>& run, std::function<bool()> predicate) {
    polled_.push_back({run, std::move(predicate)});
}

void Scheduler::CancelCalls(Component& owner) {
    // Entries carry the epoch they were scheduled in; a new epoch makes the old ones stale.
    owner.invokeEpoch_++;
}

void Scheduler::RunDue(double now) {
    while (!timed_.empty() && timed_.front().due <= now + 1e-9) {
        // The entry leaves the heap before it runs, since a call may push new entries and move the
        // vector's storage. A new entry already due runs in this same loop.
        std::pop_heap(timed_.begin(), timed_.end(), std::greater<Timed>());
        Timed t = std::move(timed_.back());
        timed_.pop_back();
        if (t.fn) {
            if (t.owned) {
                Component* c = t.owner.Get();
                if (!c || c->destroyed_ || c->invokeEpoch_ != t.epoch) continue;
            }
            t.fn();
        } else if (auto run = t.run.lock()) {
            if (run->owner && !run->owner->destroyed_) run->Resume();
        }
    }
    // Sequences waiting on a condition. Resuming may add new waits, so walk a snapshot.
    if (polled_.empty()) return;
    std::vector<Polled> waiting;
    // Waits added during the walk land in the emptied polled_ and are first checked by the next
    // RunDue.
    waiting.swap(polled_);
    for (auto& p : waiting) {
        auto run = p.run.lock();
        if (!run || !run->owner || run->owner->destroyed_) continue;
        if (p.predicate()) run->Resume();
        else polled_.push_back(std::move(p));
    }
}

void Scheduler::Clear() {
    timed_.clear();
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
        // An exception leaves the coroutine at its final suspend, so done() below holds and the
        // failed sequence is removed like a finished one.
        handle.promise().error = nullptr;
    }
    if (handle.done()) {
        if (owner) std::erase(owner->routines_, keep);
        return false;
    }
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    Engine& e = Engine::Current();
    // Due time counts from the moment of suspension: Wait(0.5) at game time 12.0 is due at 12.5.
    e.scheduler.ResumeAt(h.promise().run->shared_from_this(), e.clock.Time() + seconds);
}

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
    Engine::Current().scheduler.ResumeWhen(h.promise().run->shared_from_this(), std::move(predicate));
}

}  // namespace platform
