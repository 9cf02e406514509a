#include "platform/core/Engine.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Component.hpp"
#include "platform/core/Services.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/store/Preferences.hpp"

namespace platform {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    previous_ = g_current;
    g_current = this;
    physics = std::make_unique<PhysicsWorld>();
    services = std::make_unique<Services>(*this);
    prefabs_ = std::make_unique<Scene>("(prefabs)");
    scenes.Adopt(std::make_unique<Scene>("(empty)"));
}

Engine::~Engine() {
    // Scenes go while this engine is still the current one: components may reach it as they are freed.
    scenes.Clear();
    prefabs_.reset();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Register(Component* c) {
    components_.push_back(c);
    unstarted_.push_back(c);
    const ComponentHooks& m = c->hooks;
    if (m.fixed) fixed_.push_back(c);
    if (m.frame) frame_.push_back(c);
    if (m.late) late_.push_back(c);
}

void Engine::RunStarts() {
    if (unstarted_.empty()) return;
    // Starting may create components; they join `unstarted_` and are looked at in this same pass.
    std::vector<Component*> waiting;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c->destroyed_ || c->started_) continue;
        if (c->created_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->OnStart();
        } else {
            waiting.push_back(c);
        }
    }
    unstarted_.swap(waiting);
}

void Engine::Frame(float dt) {
    int steps = clock.BeginFrame(dt);
    input.BeginFrame();
    RunStarts();
    // A start may stop game time (a level opens behind its objective panel): then not one fixed step, and
    // so no contact or countdown, runs before the player has been shown the level.
    steps = clock.Rescale(steps);
    for (int s = 0; s < steps; ++s) {
        size_t n = fixed_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixed_[i];
            if (c->started_ && c->IsActiveAndEnabled()) c->OnFixedStep();
        }
        physics->Step(Clock::kFixedStep);
        clock.AdvanceFixed();
    }
    {
        size_t n = frame_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = frame_[i];
            if (c->started_ && c->IsActiveAndEnabled()) c->OnFrame();
        }
    }
    for (size_t i = 0; i < pumps_.size(); ++i) pumps_[i]();  // a pump may add another
    scheduler.RunDue(clock.Time());
    {
        size_t n = late_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = late_[i];
            if (c->started_ && c->IsActiveAndEnabled()) c->OnLateFrame();
        }
    }
    Sweep();
    scenes.ApplyPending();
    // Everything the frame wrote (a purchase's cash and its unlock, say) reaches the disk as one save.
    if (prefs) prefs->Commit();
    input.pointerDelta = input.lookDelta = {0, 0};
}

// OnDestroy and exit hooks may destroy more objects (a dying enemy takes its health bar); those are swept
// in a further round of the same frame. Rounds stop at four so that hooks which keep destroying what they
// spawn cannot hold a frame forever: whatever is still marked then goes in the next frame's sweep.
void Engine::Sweep() {
    // Most frames nothing was destroyed: then the scan of every object is skipped.
    if (sweptClean_ && Object::SweepSerial() == sweptSerial_) return;
    sweptClean_ = false;
    for (int round = 0; round < 4; ++round) {
        const uint64_t serial = Object::SweepSerial();
        std::vector<Object*> dead;
        for (Scene* s : {&scenes.Current(), &scenes.Persistent()})
            for (auto& o : s->Objects())
                if (o->IsDestroyed()) dead.push_back(o.get());
        if (dead.empty()) {
            sweptClean_ = true;
            sweptSerial_ = serial;
            break;
        }
        for (Object* o : dead) o->RefreshActive();  // OnDeactivate; volumes report their exits
        for (Object* o : dead)
            for (auto& c : o->Components())
                if (!c->destroyed_) {
                    c->destroyed_ = true;
                    if (c->created_) c->OnDestroy();
                    c->routines_.clear();
                }
        auto gone = [](Component* c) { return c->destroyed_; };
        for (auto* list : {&components_, &fixed_, &frame_, &late_, &unstarted_}) std::erase_if(*list, gone);
        for (Scene* s : {&scenes.Current(), &scenes.Persistent()}) s->Sweep();
    }
}

size_t Engine::ObjectCount() const {
    auto& sm = const_cast<SceneManager&>(scenes);
    return sm.Current().Objects().size() + sm.Persistent().Objects().size();
}

float Engine::RandomRange(float min, float max) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // Closed interval: scale a draw from [0, 1) onto [0, 1] by mapping the top bucket to exactly 1.
    double u = d(rng_);
    double r = u * (1.0 + 1e-7);
    if (r > 1.0) r = 1.0;
    return static_cast<float>(min + (max - min) * r);
}

Object* Engine::FindWithTag(std::string_view tag) const {
    auto& sm = const_cast<SceneManager&>(scenes);
    if (Object* o = sm.Current().FindActiveByTag(tag)) return o;
    return sm.Persistent().FindActiveByTag(tag);
}

Object* Engine::FindByName(std::string_view name) const {
    auto& sm = const_cast<SceneManager&>(scenes);
    if (Object* o = sm.Current().FindActiveByName(name)) return o;
    return sm.Persistent().FindActiveByName(name);
}

Object& Engine::Spawn(const Object& prefab, const glm::vec3& position, const glm::quat& rotation) {
    return SceneLoader::Instantiate(prefab, scenes.Current(), position, rotation);
}

void Engine::Destroy(Object& target, float delaySeconds) {
    if (delaySeconds <= 0.0f) {
        target.MarkDestroyed();
        return;
    }
    Ref<Object> ref(target);
    scheduler.Call(nullptr, [ref] {
        if (Object* o = ref.Get()) o->MarkDestroyed();
    }, clock.Time() + delaySeconds);
}

void Engine::Fail(const std::string& message, int status) {
    if (failStatus_ == 0) {
        failStatus_ = status;
        failMessage_ = message;
    }
    events.Emit("error", {{"text", message}});
}

void Engine::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    events.Emit("focus", {{"focused", focused}});
    // A handler may load a scene or spawn objects; the list is copied so that it is walked as it stood.
    std::vector<Component*> live = components_;
    for (Component* c : live)
        if (!c->destroyed_ && c->started_ && c->IsActiveAndEnabled()) c->OnFocusChanged(focused);
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    events.Emit("quit");
}

}  // namespace platform
