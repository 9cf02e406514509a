#pragma once
#include <vector>

#include "cutscenes/CutsceneHandover.hpp"
#include "platform/time/Routine.hpp"

namespace game {

// The first level's cutscene: the hero runs along a path to the injured woman, the bystanders applaud,
// and a slow-motion stretch with motion blur follows. The sequence hands over at 13.2 s of game time
// whether or not the run has ended; the run's end (OnFlashEnd) does not wait for the sequence either.
class CutSceneHandler : public CutsceneHandover {
public:
    platform::Ref<platform::Object> flash;        // the hero: a path follower, child 1 shown at the run's end
    platform::Ref<platform::Object> cam;          // the cutscene camera, with the motion-blur flag
    platform::Ref<platform::Object> injuredGirl;  // hidden at the run's end
    std::vector<platform::Ref<platform::Object>> people;  // bystanders that clap at the run's end

    static constexpr float kRunSeconds = 7.0f;
    static constexpr float kSlowSeconds = 3.2f;  // game time; twice that in real time
    static constexpr float kSlowScale = 0.5f;
    static constexpr float kAfterSeconds = 3.0f;

    void OnStart() override;
    // The hero's path follower reached the end of its path.
    void OnFlashEnd();
    // A skip in the slow-motion stretch also puts the blur away.
    void Skip() override;

    static void Describe(platform::Describer<CutSceneHandler>& d);

private:
    platform::Routine Sequence();
    void SetBlur(bool on);
};

}  // namespace game
