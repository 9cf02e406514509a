#pragma once
#include <type_traits>

namespace platform {

class Component;

// Which per-step hooks a component's class overrides; the engine calls only those each step.
struct ComponentHooks {
    bool fixed = true, frame = true, late = true;
};

// Found from the class at compile time: `&T::OnFrame` names the hook of the nearest class that declares it,
// so its type is `void (Component::*)()` exactly when no class between T and Component overrides it. A hook
// the class hides (redeclared private) cannot be named here and counts as overridden.
template <class T>
constexpr ComponentHooks HooksOf() {
    using Base = void (Component::*)();
    ComponentHooks h;
    if constexpr (requires { &T::OnFixedStep; }) h.fixed = !std::is_same_v<decltype(&T::OnFixedStep), Base>;
    if constexpr (requires { &T::OnFrame; }) h.frame = !std::is_same_v<decltype(&T::OnFrame), Base>;
    if constexpr (requires { &T::OnLateFrame; }) h.late = !std::is_same_v<decltype(&T::OnLateFrame), Base>;
    return h;
}

}  // namespace platform
