#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/time/Routine.hpp"

namespace platform {

class Component;

// Timed self-calls and routine wake-ups, due on scaled game time. Entries are owned by a component (or by
// nobody, for engine work like delayed destroys) and skipped once the owner is gone.
class Scheduler {
public:
    void Call(Component* owner, std::function<void()> fn, double dueTime);
    void ResumeAt(const std::shared_ptr<RoutineRun>& run, double dueTime);
    void ResumeWhen(const std::shared_ptr<RoutineRun>& run, std::function<bool()> predicate);
    void CancelCalls(Component& owner);

    // Runs every call and wake-up due at `now`, in due order (ties in scheduling order).
    void RunDue(double now);
    size_t Pending() const { return timed_.size() + polled_.size(); }
    void Clear();

private:
    struct Timed {
        double due;
        uint64_t seq;
        Ref<Component> owner;
        bool owned;
        uint32_t epoch;
        std::function<void()> fn;
        std::weak_ptr<RoutineRun> run;
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Polled {
        std::weak_ptr<RoutineRun> run;
        std::function<bool()> predicate;
    };
    void Push(Timed t);
    std::vector<Timed> timed_;  // a min-heap on (due, seq)
    std::vector<Polled> polled_;
    uint64_t seq_ = 0;
};

}  // namespace platform
