/*
 * Drives the level's HUD and stops or restarts game time around its panels. OnFrame works from the
 * shared static playerHealth, and OnFixedStep counts the timer down and calls Timer, which writes
 * the text or ends the level through GameOver. The low-health offer and GameOver set the time
 * scale to 0; a completed video, OnCross and OnObjectiveNext set it back to 1.
 */
#include "flow/MiscHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/packages/Ads.hpp"
#include "player/PlayerReaction.hpp"

namespace game {

void MiscHandler::OnFrame() {
    float& health = PlayerReaction::playerHealth;
    if (platform::Object* bar = healthBar.Get())
        if (auto* image = bar->Get<platform::Image>()) image->SetFill(health / 100.0f);
    // Zero is left out, so a hero with no health gets no offer; `once` keeps a later drop below 10
    // from stopping time again.
    if (health < 10.0f && health > 0.0f && !once) {
        once = true;
        GetEngine().SetTimeScale(0.0f);
        if (platform::Object* offer = lowHealthAd.Get()) offer->SetActive(true);
    }
}

void MiscHandler::OnWatchAd() {
    // The video can end after this component is gone, so the callback holds a Ref and looks it up
    // again instead of keeping a raw `this`.
    platform::Ref<MiscHandler> self(this);
    platform::Ads::Of(GetEngine()).ShowRewarded([self](bool completed, const std::string& advertiser) {
        if (MiscHandler* m = self.Get()) m->CompleteMethod(completed, advertiser);
    });
}

void MiscHandler::CompleteMethod(bool completed, std::string advertiser) {
    Log("Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False"));
    if (!completed) return;  // the offer stays open: watch again or close it
    if (platform::Object* offer = lowHealthAd.Get()) offer->SetActive(false);
    // From 9 health this gives 39, with time still stopped until the next line.
    PlayerReaction::playerHealth += 30.0f;
    GetEngine().SetTimeScale(1.0f);
}

void MiscHandler::OnCross() {
    if (platform::Object* offer = lowHealthAd.Get()) offer->SetActive(false);
    GetEngine().SetTimeScale(1.0f);
}

void MiscHandler::GameOver() {
    platform::Object* panel = gameOver.Get();
    // Has to come before the panel is switched on, because the panel's own state marks the first
    // call.
    if (panel && !panel->ActiveSelf()) platform::Ads::Of(GetEngine()).ShowInterstitial();
    GetEngine().SetTimeScale(0.0f);
    if (auto* reason = gameOverReason.Get())
        reason->text = PlayerReaction::playerHealth <= 0.0f ? "Out of health" : "Time is up";
    if (panel) panel->SetActive(true);
}

void MiscHandler::OnObjectiveNext() {
    platform::Object* o = objectiveScreen.Get();
    // A press while the panel is already closed must not restart time that something else has
    // stopped.
    if (!o || !o->ActiveSelf()) return;
    o->SetActive(false);
    // The level was held while its objective was up (LevelMasterHandler); it starts now.
    GetEngine().SetTimeScale(1.0f);
}

void MiscHandler::OnFixedStep() {
    // The step that takes `timer` to 0 or below still calls Timer, which ends the level; later
    // steps fail this test.
    if (timer > 0.0f && !isFinishedLevel) {
        timer -= 0.01f;
        Timer();
    }
}

void MiscHandler::Timer() {
    if (timer > 0.0f) {
        // 125.5 gives whole 125, min 2, sec 5 and the text "02 : 05".
        const int whole = static_cast<int>(timer);
        min = whole / 60;
        sec = whole % 60;
        minsString = std::to_string(min);
        secString = std::to_string(sec);
        if (sec <= 9) secString = "0" + secString;
        if (min <= 9) minsString = "0" + minsString;
        if (auto* t = TimerText.Get()) t->text = minsString + " : " + secString;
        // Many steps share one whole second, so `ticked` limits it to one tick: 9.99 down to 9.0
        // ticks once, and 0 is the last.
        if (whole < kTickingSeconds && whole != ticked) {
            ticked = whole;
            if (auto* t = TimerText.Get()) t->color = lastSecondsColor;
            if (platform::Object* cam = FindWithTag(tags::MainCamera))
                if (auto* a = cam->Get<platform::AudioSource>()) a->PlayOneShot(tickSound);
        }
        return;
    }
    Log("Times Up");
    GameOver();
    isFinishedLevel = true;
}

void MiscHandler::Describe(platform::Describer<MiscHandler>& d) {
    d.Field("gameOver", &MiscHandler::gameOver)
        .Field("healthBar", &MiscHandler::healthBar)
        .Field("objectiveScreen", &MiscHandler::objectiveScreen)
        .Field("lowHealthAd", &MiscHandler::lowHealthAd)
        .Field("TimerText", &MiscHandler::TimerText)
        .Field("gameOverReason", &MiscHandler::gameOverReason)
        .Field("timer", &MiscHandler::timer)
        .Field("tickSound", &MiscHandler::tickSound)
        .Field("lastSecondsColor", &MiscHandler::lastSecondsColor)
        .Op("OnWatchAd", &MiscHandler::OnWatchAd)
        .Op("OnCross", &MiscHandler::OnCross)
        .Op("GameOver", &MiscHandler::GameOver)
        .Op("OnObjectiveNext", &MiscHandler::OnObjectiveNext);
}

STREAK_COMPONENT(MiscHandler);

}  // namespace game
