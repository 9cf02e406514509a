#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"

namespace platform {
class Volume;
}

namespace game {

// A crash zone: when a car (tag "Car") enters it the level is lost: the log line "Car has Crashed", the
// level-failed panel and game time stopped. Nothing is paid or stored.
class CarLevelFailHandler : public platform::Component {
public:
    platform::Ref<platform::Object> levelFail;  // the level-failed panel
    std::string crashSound = "crash";  // played through the main camera as the car crashes

    void OnContactEnter(platform::Volume& other) override;

    static void Describe(platform::Describer<CarLevelFailHandler>& d);
};

}  // namespace game
