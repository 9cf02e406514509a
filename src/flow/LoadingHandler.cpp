/*
 * Starts a background scene load, bars it from switching before the timed routine begins, and lets
 * that routine lift the bar through the shared `async` handle.
 */
#include "flow/LoadingHandler.hpp"

#include "platform/core/Engine.hpp"

namespace game {

void LoadingHandler::OnStart() {
    async = GetEngine().scenes.LoadInBackground(kPlayScene);
    async->allowSwitch = false;
    StartRoutine(HoldThenRelease());
}

platform::Routine LoadingHandler::HoldThenRelease() {
    co_await platform::Wait(kMinimumSeconds);
    async->allowSwitch = true;
}

void LoadingHandler::Describe(platform::Describer<LoadingHandler>&) {}

STREAK_COMPONENT(LoadingHandler);

}  // namespace game
