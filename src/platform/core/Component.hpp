#pragma once
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "platform/core/ComponentHooks.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/time/Routine.hpp"

namespace platform {

class Object;
class Volume;
class Engine;

// Base of every game and engine component. Hooks are called only while the component is enabled and its
// object is active in the hierarchy, except OnCreate (once, the first time the object is active) and
// OnDestroy.
class Component : public Tracked {
public:
    ~Component() override = default;

    Object& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    const std::string& TypeName() const { return typeName_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }
    // Destroyed: its object was swept (OnDestroy has run); it gets no more hooks, calls or wake-ups.
    bool Destroyed() const { return destroyed_; }

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnLateFrame() {}
    virtual void OnContactEnter(Volume& other) {}
    virtual void OnContactExit(Volume& other) {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}
    // The game's window (or browser page, or phone app) gained or lost the player's attention: focus
    // moved to another window, the window was minimised, the page was hidden, the app went to the
    // background. Called on the game thread, between frames, once per change.
    virtual void OnFocusChanged(bool focused) {}

    // Calls one of this component's own operations after `seconds` of scaled game time. The call waits
    // while the time scale is 0 and is dropped when the component is destroyed first.
    template <class T>
    void Invoke(void (T::*op)(), float seconds);
    void CancelInvokes();
    // Runs a timed sequence owned by this component (it dies with it). Runs to its first wait at once; the
    // handle stops that one sequence alone.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopRoutines();
    size_t RunningRoutines() const { return routines_.size(); }

    // Engine services most components need.
    Engine& GetEngine() const;
    Object* FindWithTag(std::string_view tag) const;
    Object* FindByName(std::string_view name) const;
    Object& Spawn(const Object& prefab, const glm::vec3& position, const glm::quat& rotation) const;
    void Destroy(Object& target, float delaySeconds = 0.0f) const;
    void Log(std::string_view text) const;

    // Ties a new component to its object (the loader and Object::Add call it once).
    void Attach(Object& o, std::string typeName) {
        object_ = &o;
        typeName_ = std::move(typeName);
    }
    ComponentHooks hooks;  // all on unless the creating code knew the class (see HooksOf)

private:
    // The lifecycle bookkeeping is the engine's: the object dispatch, the frame loop and the scheduler
    // write it; components only read it through Started() and Destroyed().
    friend class Engine;
    friend class Object;
    friend class Scheduler;
    friend struct RoutineRun;

    void ScheduleSelf(std::function<void()> fn, float seconds);
    Object* object_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool created_ = false;    // OnCreate has run
    bool started_ = false;    // OnStart has run
    bool destroyed_ = false;  // swept
    uint32_t invokeEpoch_ = 0;  // bumped by CancelInvokes: calls scheduled in an older epoch are dropped
    std::vector<std::shared_ptr<RoutineRun>> routines_;
};

}  // namespace platform

#include "platform/core/Object.hpp"
#include "platform/time/Scheduler.hpp"

namespace platform {
// Makes a component of class T with its hooks known.
template <class T, class... Args>
std::unique_ptr<Component> MakeComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->hooks = HooksOf<T>();
    return c;
}

inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}
template <class T>
void Component::Invoke(void (T::*op)(), float seconds) {
    T* self = static_cast<T*>(this);
    ScheduleSelf([self, op] { (self->*op)(); }, seconds);
}
}  // namespace platform
