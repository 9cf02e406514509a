/*
 * Puts the hero at a level's start pose and connects the objects that depend on it. OnStart only
 * passes its two references to the static StartHero, which uses the calling component for its
 * scene lookups and so needs no instance of this class. A missing object or component skips its
 * own step, and the health reset at the end runs regardless.
 */
#include "flow/LevelStartPositionAssign.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/core/Object.hpp"
#include "platform/packages/FollowCamera.hpp"
#include "player/PlayerControls.hpp"
#include "player/PlayerReaction.hpp"

namespace game {

void LevelStartPositionAssign::OnStart() { StartHero(*this, flash.Get(), position.Get()); }

void LevelStartPositionAssign::StartHero(platform::Component& caller, platform::Object* hero, platform::Object* pose) {
    if (hero && pose) {
        hero->transform.SetPosition(pose->transform.Position());
        hero->transform.SetEulerAngles(pose->transform.EulerAngles());
    }
    // The controls look the hero's volumes up among the active objects, so the hero is placed first.
    if (platform::Object* canvas = caller.FindByName(names::Canvas))
        if (auto* controls = canvas->Get<PlayerControls>()) controls->AssignPlayer();
    if (platform::Object* camera = caller.FindWithTag(tags::MainCamera))
        if (auto* follow = camera->Get<platform::FollowCamera>()) {
            follow->SetEnabled(true);
            // The target comes from the player tag, not from `hero`.
            follow->SetTarget(caller.FindWithTag(tags::Player));
        }
    PlayerReaction::playerHealth = 100.0f;
}

void LevelStartPositionAssign::Describe(platform::Describer<LevelStartPositionAssign>& d) {
    d.Field("flash", &LevelStartPositionAssign::flash).Field("position", &LevelStartPositionAssign::position);
}

STREAK_COMPONENT(LevelStartPositionAssign);

}  // namespace game
