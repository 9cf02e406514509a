// Three tiny components that exercise the engine end to end on the demonstration content in
// tests/e2e/demo/ (a timed scene change, a button that writes a preference, a spawned object's contact).
#include <limits>

#include "platform/core/Engine.hpp"
#include "platform/data/Describe.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/store/Preferences.hpp"

namespace demo {

class DemoSceneTimer : public platform::Component {
public:
    float delay = 1.0f;
    int scene = 1;
    void OnStart() override { Invoke(&DemoSceneTimer::Next, delay); }
    void Next() { GetEngine().scenes.Load(scene); }
    static void Describe(platform::Describer<DemoSceneTimer>& d) {
        d.Field("delay", &DemoSceneTimer::delay).Field("scene", &DemoSceneTimer::scene);
    }
};

class DemoCounter : public platform::Component {
public:
    std::string key = "Presses";
    platform::Ref<platform::Object> prefab;
    void Count() {
        auto& prefs = *GetEngine().prefs;
        const int count = prefs.GetInt(key);
        if (count < std::numeric_limits<int>::max()) prefs.SetInt(key, count + 1);
    }
    void Launch() {
        if (prefab) Spawn(*prefab, GetTransform().Position(), glm::quat(1, 0, 0, 0));
    }
    static void Describe(platform::Describer<DemoCounter>& d) {
        d.Field("key", &DemoCounter::key).Field("prefab", &DemoCounter::prefab).Op("Count", &DemoCounter::Count)
            .Op("Launch", &DemoCounter::Launch);
    }
};

// Flies forward and reports what it touches.
class DemoProbe : public platform::Component {
public:
    float speed = 5.0f;
    void OnFixedStep() override { GetTransform().Translate(GetTransform().Forward() * speed * 0.01f); }
    void OnContactEnter(platform::Volume& other) override { Log("probe touched " + other.GetObject().tag); }
    void OnContactExit(platform::Volume& other) override { Log("probe left " + other.GetObject().tag); }
    static void Describe(platform::Describer<DemoProbe>& d) { d.Field("speed", &DemoProbe::speed); }
};

STREAK_COMPONENT(DemoSceneTimer);
STREAK_COMPONENT(DemoCounter);
STREAK_COMPONENT(DemoProbe);

}  // namespace demo
