#pragma once
#include "platform/time/Coroutine.hpp"
#include <exception>
#include <functional>
#include <memory>

namespace platform {

class Component;
struct RoutineRun;

// A timed sequence: a coroutine member of a component returning Routine.
//   Routine Blink() { co_await Wait(0.5f); ...; co_await WaitUntil([&]{ return ready; }); }
// Waits count scaled game time; the sequence dies with its component.
class Routine {
public:
    struct promise_type {
        RoutineRun* run = nullptr;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// Names one sequence a component started, so that it can be stopped alone; it reads as not running once the
// sequence has finished or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool Running() const { return !run_.expired(); }

private:
    friend class Component;
    explicit RoutineHandle(std::weak_ptr<RoutineRun> run) : run_(std::move(run)) {}
    std::weak_ptr<RoutineRun> run_;
};

// One running sequence, owned by its component; the scheduler only holds weak references to it.
struct RoutineRun : std::enable_shared_from_this<RoutineRun> {
    Routine::Handle handle;
    Component* owner = nullptr;
    ~RoutineRun() {
        if (handle) handle.destroy();
    }
    // Resumes the sequence; returns false once it has finished.
    bool Resume();
};

struct WaitAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitUntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (nothing advances while the scale is 0).
inline WaitAwaiter Wait(float seconds) { return {seconds}; }
// Waits until `predicate` holds; it is checked once a frame, in the timed-call phase.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

}  // namespace platform
