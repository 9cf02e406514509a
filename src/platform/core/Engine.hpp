#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/audio/SoundOutbox.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/EventLog.hpp"
#include "platform/core/Impacts.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/InputState.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/Scheduler.hpp"
#include "platform/ui/ScreenInsets.hpp"

namespace platform {

class Button;
class Component;
class PhysicsWorld;
class Preferences;
class Services;

// The hub of the engine layer: clock, timed calls, scenes, contacts, input, preferences, event log and
// the outside services. One engine is current at a time; components reach it through Engine::Current().
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    static Engine& Current();
    static bool HasCurrent();

    Clock clock;
    Scheduler scheduler;
    EventLog events;
    Impacts impacts;
    InputState input;
    SoundOutbox sounds;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<Services> services;
    // The device's own safe area in window pixels, set by the frontend (the browser build from the page's
    // env(safe-area-inset-*)); the screens are laid out inside it and below the banner.
    ScreenInsets safeArea;
    // Window pixels per point (a CSS pixel in the browser, a window point on the desktop), set by the
    // frontend: what a finger's size and a readable letter are measured in.
    float pixelsPerPoint = 1.0f;
    // Read-only game settings (data/settings.json): addresses, hosts.
    nlohmann::json settings = nlohmann::json::object();
    // Whether a key shortcut may press `button` now. The frontends set it to their pointer rule, so that a key
    // presses its button only where a tap could; unset, every active, interactable button can be.
    std::function<bool(Button& button)> shortcutReaches;
    // Services beside the engine that its core knows nothing of (the ads package, the downloads): the first
    // Attached<T>(make) keeps what `make` returns for as long as the engine lives, later calls give it back.
    template <class T, class Make>
    T& Attached(Make&& make) {
        if (T* found = FindAttached<T>()) return *found;
        std::shared_ptr<T> made = make();
        T& kept = *made;
        attached_.push_back({&typeid(T), std::move(made)});
        return kept;
    }
    // The attached service of type T, or null when none has been made.
    template <class T>
    T* FindAttached() const {
        for (const AttachedService& a : attached_)
            if (*a.type == typeid(T)) return static_cast<T*>(a.service.get());
        return nullptr;
    }

private:
    struct AttachedService {
        const std::type_info* type;
        std::shared_ptr<void> service;
    };
    // Before the scenes, so that components can still reach the services while they are freed.
    std::vector<AttachedService> attached_;

public:
    // Declared last of the public parts so that scenes (and their components) go first on shutdown.
    SceneManager scenes{*this};

    // One frame of `dt` real seconds, in this order: the starts due, the fixed steps the scaled time holds
    // (each: OnFixedStep, then rigid bodies and contacts; at most 10), OnFrame, the frame pumps, the due timed
    // calls and routine resumptions, OnLateFrame, the destroy sweep, a pending scene switch and the
    // preferences' one save. Within a phase components run in creation order.
    void Frame(float dt);

    // Uniform float in [min, max], both ends included.
    float RandomRange(float min, float max);
    void Seed(uint64_t seed) { rng_.seed(seed); }
    static constexpr uint64_t kDefaultSeed = 12345;  // the generator's seed when none is given

    Object* FindWithTag(std::string_view tag) const;
    Object* FindByName(std::string_view name) const;
    Object& Spawn(const Object& prefab, const glm::vec3& position, const glm::quat& rotation);
    void Destroy(Object& target, float delaySeconds = 0.0f);
    void Log(const std::string& text) const { events.Log(text); }
    // The one place the game-time scale is set (negative is taken as 0); a change is a `timescale` event.
    void SetTimeScale(float s) {
        if (clock.SetScale(s)) events.Emit("timescale", {{"value", clock.Scale()}});
    }
    void RaiseImpact(Impacts::Kind kind, glm::vec3 position, uint64_t object = 0) {
        impacts.Raise(kind, position, object, clock.UnscaledTime());
    }

    // A fatal error (refused scene file): recorded, and the frontend ends the run with `status`.
    void Fail(const std::string& message, int status = 2);
    bool Failed() const { return failStatus_ != 0; }
    int FailStatus() const { return failStatus_; }
    const std::string& FailMessage() const { return failMessage_; }
    // Whether the player is looking at the game. Frontends report every change (window focus and
    // minimising, page visibility); each change is passed to the live components' OnFocusChanged and
    // recorded as a `focus` event. Sound stays quiet while unfocused.
    void SetFocused(bool focused);
    bool Focused() const { return focused_; }

    // Quit asked for by the game (exit status 0).
    void Quit();
    bool QuitRequested() const { return quit_; }

    // Work the engine runs every frame just before due timed calls (downloads hand over their results).
    void AddFramePump(std::function<void()> pump) { pumps_.push_back(std::move(pump)); }

    // Engine bookkeeping: components join the dispatch list when their scene is live.
    void Register(Component* c);
    void Sweep();
    size_t ComponentCount() const { return components_.size(); }
    size_t ObjectCount() const;
    // The prefab library: objects that can be copied by Spawn and are never active.
    Scene& Prefabs() { return *prefabs_; }

private:
    void RunStarts();
    // Every live component, in creation order; the per-phase lists hold only those that override the hook,
    // so a frame costs nothing for components without per-frame work.
    std::vector<Component*> components_;
    std::vector<Component*> fixed_, frame_, late_;
    std::vector<Component*> unstarted_;
    std::vector<std::function<void()>> pumps_;
    std::unique_ptr<Scene> prefabs_;
    std::mt19937_64 rng_{kDefaultSeed};
    int failStatus_ = 0;
    std::string failMessage_;
    bool quit_ = false;
    bool focused_ = true;
    bool dirty_ = false;
    // The last sweep found nothing left to sweep, at this value of Object::SweepSerial().
    bool sweptClean_ = false;
    uint64_t sweptSerial_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace platform
