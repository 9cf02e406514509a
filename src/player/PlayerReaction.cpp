/*
 * Contacts lower a static health value, and a separate check in OnFrame turns an exhausted value
 * into death. A hit plays its reaction and sound, takes the damage and raises an impact, then a
 * short routine resets the animator parameter. Death runs once per component: it slows the game,
 * sets the dead pose, takes the body out of physics and leaves the game-over call to DeathWait.
 */
#include "player/PlayerReaction.hpp"

#include "flow/GameVocabulary.hpp"
#include "flow/MiscHandler.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/core/ProcessValues.hpp"

namespace game {

using platform::Object;
using platform::Routine;
using platform::Wait;

float PlayerReaction::playerHealth = 100.0f;
namespace {
const bool kEntered [[maybe_unused]] = platform::ProcessValues::Enter("playerHealth", &PlayerReaction::playerHealth, 100.0f);
}

void PlayerReaction::OnContactEnter(platform::Volume& other) {
    const std::string& tag = other.GetObject().tag;
    // Shared by both hit kinds; only the log line and the animator parameter differ. A missing
    // animator or camera source does not stop the damage.
    auto hit = [this](const char* line, const char* trigger) {
        Log(line);
        if (auto* anim = GetObject().GetInChildren<platform::Animator>()) anim->SetTrigger(trigger);
        if (Object* c = FindWithTag(tags::MainCamera))
            if (auto* src = c->Get<platform::AudioSource>()) src->PlayOneShot(hitSound);
        RecieveDamage();
        GetEngine().RaiseImpact(platform::Impacts::Kind::HeroHit, GetObject().transform.Position() + glm::vec3(0, 1.2f, 0),
                                GetObject().CreationIndex());
    };
    if (tag == tags::EnemyHand) {
        hit("Hit by Enemy Hand", params::PunchReaction);
        StartRoutine(PunchWait());
    }
    if (tag == tags::EnemyFoot) {
        hit("Hit by Enemy Foot", params::KickReaction);
        StartRoutine(KickWait());
    }
}

// From 100, the twentieth hit reaches exactly 0, which already counts as dead.
void PlayerReaction::RecieveDamage() { playerHealth -= 5.0f; }

Routine PlayerReaction::PunchWait() {
    co_await Wait(0.3f);
    if (auto* anim = GetObject().GetInChildren<platform::Animator>()) anim->SetBool(params::PunchReaction, false);
}

Routine PlayerReaction::KickWait() {
    co_await Wait(0.3f);
    if (auto* anim = GetObject().GetInChildren<platform::Animator>()) anim->SetBool(params::KickReaction, false);
}

// Death is checked here and not where damage is taken, so health lowered from elsewhere through
// the public static is noticed as well.
void PlayerReaction::OnFrame() {
    if (once) return;
    if (playerHealth > 0.0f) return;
    once = true;
    GetEngine().SetTimeScale(0.5f);
    if (auto* anim = GetObject().GetInChildren<platform::Animator>()) anim->SetBool(params::Dead, true);
    // With its capsule disabled below, the body would have nothing to rest on, so gravity goes off
    // too.
    if (auto* body = GetObject().Get<platform::RigidBody>()) body->useGravity = false;
    for (auto& c : GetObject().Components())
        if (auto* v = dynamic_cast<platform::Volume*>(c.get()); v && v->shape == platform::Volume::Shape::Capsule) {
            v->SetEnabled(false);
            break;
        }
    StartRoutine(DeathWait());
}

// At half time scale the 3 seconds last about 6 real ones. The controller is looked up only after
// the wait, so it must be active then.
Routine PlayerReaction::DeathWait() {
    co_await Wait(3.0f);
    Object* controller = FindWithTag(tags::GameController);
    MiscHandler* misc = controller ? controller->Get<MiscHandler>() : nullptr;
    if (misc) misc->GameOver();
    else Log("PlayerReaction: no MiscHandler on an active object tagged \"GameController\"");
}

void PlayerReaction::Describe(platform::Describer<PlayerReaction>& d) {
    d.Field("hitSound", &PlayerReaction::hitSound).Op("RecieveDamage", &PlayerReaction::RecieveDamage);
}

STREAK_COMPONENT(PlayerReaction);

}  // namespace game
