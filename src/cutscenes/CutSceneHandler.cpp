#include "cutscenes/CutSceneHandler.hpp"

#include "flow/GameVocabulary.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/PathFollower.hpp"

namespace game {

void CutSceneHandler::OnStart() { StartRoutine(Sequence()); }

void CutSceneHandler::SetBlur(bool on) {
    if (platform::Object* c = cam.Get())
        if (auto* camera = c->Get<platform::Camera>()) camera->motionBlur = on;
}

platform::Routine CutSceneHandler::Sequence() {
    if (platform::Object* f = flash.Get()) f->SetActive(true);
    co_await platform::Wait(kRunSeconds);
    SetBlur(true);
    GetEngine().SetTimeScale(kSlowScale);
    co_await platform::Wait(kSlowSeconds);
    GetEngine().SetTimeScale(1.0f);
    SetBlur(false);
    co_await platform::Wait(kAfterSeconds);
    Loading();
}

void CutSceneHandler::Skip() {
    if (HandedOver()) return;
    SetBlur(false);
    CutsceneHandover::Skip();
}

void CutSceneHandler::OnFlashEnd() {
    if (platform::Object* g = injuredGirl.Get()) g->SetActive(false);
    platform::Object* hero = flash.Get();
    if (hero && hero->Children().size() > 1) hero->Children()[1]->SetActive(true);
    for (auto& p : people)
        if (platform::Object* o = p.Get())
            if (auto* anim = o->Get<platform::Animator>()) anim->SetTrigger(params::Clap);
    if (hero)
        if (auto* follower = hero->Get<platform::PathFollower>()) follower->SetEnabled(false);
}

void CutSceneHandler::Describe(platform::Describer<CutSceneHandler>& d) {
    DescribeHandover(d);
    d.Field("flash", &CutSceneHandler::flash).Field("cam", &CutSceneHandler::cam)
        .Field("injuredGirl", &CutSceneHandler::injuredGirl).Field("people", &CutSceneHandler::people)
        .Op("OnFlashEnd", &CutSceneHandler::OnFlashEnd);
}

STREAK_COMPONENT(CutSceneHandler);

}  // namespace game
