#pragma once
#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace game {

// Keeps its object alive across every scene load. Only whole trees outlive a load: on an object below
// another it keeps the whole tree it belongs to, so scene data puts it on root objects.
class DontDestroyOnLoad : public platform::Component {
public:
    void OnCreate() override;
    static void Describe(platform::Describer<DontDestroyOnLoad>& d);
};

}  // namespace game
