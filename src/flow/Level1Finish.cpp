/*
 * Ends a level when an object tagged as the player enters the zone: the win panel goes up, game
 * time stops, and the level controller is asked for the reward.
 */
#include "flow/Level1Finish.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/physics/Volume.hpp"

namespace game {

void PayLevelReward(const platform::Component& caller) {
    // With no tagged controller, or none carrying a LevelMasterHandler, nothing is paid and the
    // win still shows.
    if (platform::Object* controller = caller.FindWithTag(tags::GameController))
        if (auto* master = controller->Get<LevelMasterHandler>()) master->LevelUnlocker();
}

void Level1Finish::OnContactEnter(platform::Volume& other) {
    if (other.GetObject().tag != tags::Player) return;
    if (platform::Object* o = rescueOnBack.Get()) o->SetActive(true);
    platform::Object* panel = levelWin.Get();
    // Another win that got there first has already shown its advertisement.
    if (panel && !panel->ActiveSelf()) platform::Ads::Of(GetEngine()).ShowInterstitial();
    if (panel) panel->SetActive(true);
    GetEngine().SetTimeScale(0.0f);
    // Entering again repeats this call, but LevelUnlocker pays only once per scene load.
    PayLevelReward(*this);
}

void Level1Finish::Describe(platform::Describer<Level1Finish>& d) {
    d.Field("levelWin", &Level1Finish::levelWin).Field("rescueOnBack", &Level1Finish::rescueOnBack);
}

STREAK_COMPONENT(Level1Finish);

}  // namespace game
