#pragma once
#include <map>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {

// An animation controller with parameters set by name. A trigger stays pending until the controller
// consumes it (it starts the clip of that name) or it is reset; setting a bool on a trigger's name resets it.
// The renderer poses characters from `clip`, `clipTime` and the parameters.
class Animator : public Component {
public:
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool TriggerPending(const std::string& name) const;
    // Takes a pending trigger (true when there was one).
    bool ConsumeTrigger(const std::string& name);

    // The clip last started by a trigger and how long it has played (game seconds).
    std::string clip;
    float clipTime = 0.0f;
    float clipLength = 0.6f;  // clips started by triggers play this long
    bool autoConsume = true;  // the controller takes triggers every frame (off in tests that inspect them)

    void OnFrame() override;
    static void Describe(Describer<Animator>& d);

private:
    struct Param {
        enum class Kind { Trigger, Bool, Float } kind = Kind::Float;
        bool flag = false;
        float value = 0.0f;
    };
    std::map<std::string, Param> params_;
};

}  // namespace platform
