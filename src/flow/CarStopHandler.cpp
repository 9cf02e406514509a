/*
 * Stops a car when the hero reaches it and wins the level after a delay. OnContactEnter schedules
 * Win, which freezes time, shows the panel and pays.
 */
#include "flow/CarStopHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/Level1Finish.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/packages/PathFollower.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void CarStopHandler::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Player) return;
    if (platform::Object* c = car.Get())
        if (auto* follower = c->Get<platform::PathFollower>()) follower->SetEnabled(false);
    // Scheduled even when the car or its follower is missing, so the win doesn't depend on them.
    Invoke(&CarStopHandler::Win, kWinDelay);
}

void CarStopHandler::Win() {
    GetEngine().SetTimeScale(0.0f);
    if (platform::Object* panel = levelWin.Get()) panel->SetActive(true);
    PayLevelReward(*this);
}

void CarStopHandler::Describe(platform::Describer<CarStopHandler>& d) {
    d.Field("car", &CarStopHandler::car).Field("levelWin", &CarStopHandler::levelWin).Op("Win", &CarStopHandler::Win);
}

STREAK_COMPONENT(CarStopHandler);

}  // namespace game
