/*
 * Runs a level that is won by bringing a shared enemy count down to 0. OnStart sets that count and
 * spawns the enemies, OnFrame displays and watches it, and Victory, called by timer, shows the
 * panel, stops time and requests the reward.
 */
#include "flow/LevelHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "flow/LevelStartPositionAssign.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/ui/Widgets.hpp"

namespace game {

void LevelHandler::OnStart() {
    LevelStartPositionAssign::StartHero(*this, player.Get(), playerPosition.Get());
    // The count is static and outlives a scene load, so a leftover 0 from the last level would
    // count as a win in OnFrame.
    LevelMasterHandler::targetEnemies = target;
    for (auto* o : {enemyCount.Get(), enemyLabel.Get()})
        if (o) o->SetActive(true);
    ActivateEnemies();
}

void LevelHandler::ActivateEnemies() {
    for (size_t i = 0; i < enemies.size(); ++i) {
        platform::Object* templ = enemies[i].Get();
        // Lists pair by index: with 3 enemies and 2 points, enemy 2 is logged and skipped, while
        // `target` stays unchanged.
        platform::Object* point = i < spawnPoints.size() ? spawnPoints[i].Get() : nullptr;
        if (!templ || !point) {
            Log("Level \"" + GetObject().name + "\": enemy " + std::to_string(i) + " has no template or spawn point");
            continue;
        }
        Spawn(*templ, point->transform.Position(), point->transform.Rotation());
    }
}

void LevelHandler::OnFrame() {
    const int count = LevelMasterHandler::targetEnemies;
    if (platform::Object* o = enemyCount.Get())
        if (auto* t = o->Get<platform::Text>()) t->text = std::to_string(count);
    // The count stays at or below 0 on later frames, so without `once` each of them would schedule
    // another Victory.
    if (!once && count <= 0) {
        once = true;
        platform::Object* hero = player.Get();
        GetEngine().RaiseImpact(platform::Impacts::Kind::Win, hero ? hero->transform.Position() : glm::vec3(0.0f));
        Invoke(&LevelHandler::Victory, 4.0f);
    }
}

void LevelHandler::Victory() {
    platform::Object* panel = levelWin.Get();
    // Tested before the panel is switched on; afterwards it would read as active and no
    // interstitial would be shown.
    if (panel && !panel->ActiveSelf()) platform::Ads::Of(GetEngine()).ShowInterstitial();
    if (panel) panel->SetActive(true);
    GetEngine().SetTimeScale(0.0f);
    if (platform::Object* controller = FindWithTag(tags::GameController))
        if (auto* master = controller->Get<LevelMasterHandler>()) master->LevelUnlocker();
}

void LevelHandler::Describe(platform::Describer<LevelHandler>& d) {
    d.Field("player", &LevelHandler::player)
        .Field("playerPosition", &LevelHandler::playerPosition)
        .Field("enemyCount", &LevelHandler::enemyCount)
        .Field("enemyLabel", &LevelHandler::enemyLabel)
        .Field("target", &LevelHandler::target)
        .Field("levelWin", &LevelHandler::levelWin)
        .Field("enemies", &LevelHandler::enemies)
        .Field("spawnPoints", &LevelHandler::spawnPoints);
}

STREAK_COMPONENT(LevelHandler);

}  // namespace game
