/*
 * Turns HUD operations and the keys F and G into moves of a hero that AssignPlayer must find
 * first; until then the animator and controller lookups give null and those steps are skipped. A
 * timed move switches its effects or hit volumes on, then starts a routine that waits and puts
 * things back. OnFrame settles the high-speed energy, shows it, and then checks for slow motion,
 * which needs both the jump flag published by the controller and earlier movement in high-speed
 * mode. `blur`, `blurEnergy` and the controller's extra speed have to change together.
 */
#include "player/PlayerControls.hpp"

#include <algorithm>

#include "flow/GameVocabulary.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/packages/CharacterController.hpp"
#include "platform/core/ProcessValues.hpp"

namespace game {

using platform::Object;
using platform::Routine;
using platform::Wait;

bool PlayerControls::slowMotion = false;

namespace {
// The constant exists for its initialiser, which hands the name, the address and the starting
// value to ProcessValues during static initialisation.
const bool kEntered [[maybe_unused]] = platform::ProcessValues::Enter("slowMotion", &PlayerControls::slowMotion, false);

void Switch(const platform::Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Looked up on each call instead of being cached, so a hero assigned later is used at once.
platform::Animator* PlayerControls::HeroAnimator() const {
    return goku ? goku->GetInChildren<platform::Animator>() : nullptr;
}

platform::CharacterController* PlayerControls::HeroController() const {
    return goku ? goku->Get<platform::CharacterController>() : nullptr;
}

void PlayerControls::SetMotionBlur(bool on) const {
    if (cam) cam->motionBlur = on;
}

// The source belongs to the object tagged as the main camera, which is found by tag and not
// through `cam`. Without that object or its AudioSource the move stays silent but otherwise runs.
void PlayerControls::PlayHitSound(const std::string& clip) const {
    if (Object* c = FindWithTag(tags::MainCamera))
        if (auto* src = c->Get<platform::AudioSource>()) src->PlayOneShot(clip.empty() ? hitSound : clip);
}

// The lookups come before the switching off because an inactive object is not found by tag. A
// missing object is logged and leaves an empty reference, which Switch ignores.
void PlayerControls::AssignPlayer() {
    auto find = [this](const char* tag) {
        Object* o = FindWithTag(tag);
        if (!o) Log(std::string("PlayerControls: no active object tagged \"") + tag + "\"");
        return platform::Ref<Object>(o);
    };
    goku = find(tags::Player);
    handCollider1 = find(tags::Hand1);
    handCollider2 = find(tags::Hand2);
    footCollider = find(tags::FootHurtPoint);
    blurParticles = find(tags::BlurPatricle);
    Switch(handCollider1, false);
    Switch(handCollider2, false);
    Switch(footCollider, false);
    Switch(blurParticles, false);
}

void PlayerControls::OnCreate() {
    if (auto* cc = HeroController()) cc->jumpFlagTarget = &slowMotion;
}

void PlayerControls::OnFrame() {
    platform::Engine& engine = GetEngine();
    // The hero handed over at a level's start publishes its jump flag here too.
    if (auto* cc = HeroController()) cc->jumpFlagTarget = &slowMotion;
    // The keys replace the stick only when both axes are exactly zero; the slightest stick
    // deflection wins over them.
    xaxis = joystickThumb ? joystickThumb->Horizontal() : 0.0f;
    yaxis = joystickThumb ? joystickThumb->Vertical() : 0.0f;
    // On a keyboard the hero runs on WASD / arrows while the stick rests (as its controller does), and that
    // running counts as high-speed movement too.
    if (xaxis == 0.0f && yaxis == 0.0f) {
        glm::vec2 keys = engine.input.KeyAxis();
        xaxis = keys.x;
        yaxis = keys.y;
    }

    // Ground the hero's controller covered in this frame's fixed steps: running, not being placed.
    platform::CharacterController* controller = HeroController();
    const float moved = controller ? controller->TakeGroundMoved() : 0.0f;

    if (blur) {
        // These thresholds decide the effects, the animation speed and `blurBool`, not the energy.
        // An axis at exactly 0.5 does not count as moving.
        bool moving = yaxis > 0.5f || xaxis < -0.5f || xaxis > 0.5f || yaxis < -0.5f;
        if (moving) {
            if (auto* anim = HeroAnimator()) anim->SetFloat(params::Speed, 2.0f);
            SetMotionBlur(true);
            Switch(blurParticles, true);
            // Nothing in this class sets the flag back, so one moving frame in high-speed mode
            // enables slow motion for later jumps too.
            if (!blurBool) blurBool = true;
        } else {
            SetMotionBlur(false);
            Switch(blurParticles, false);
        }
        // High-speed mode spends the bar by the ground the hero actually covers, whatever the stick says: a
        // half-pushed stick still runs at high speed, and pushing against a wall keeps the bar. At empty the
        // mode ends as if stopped from the HUD.
        blurEnergy -= moved / BlurDrainDistance();
        // The last step can overshoot zero, so the energy is clamped before it reaches the bar.
        if (blurEnergy <= 0.0f) {
            blurEnergy = 0.0f;
            FinishBlur();
            // FinishBlur leaves the controller alone, so the extra speed of normal running has to
            // be restored here.
            if (controller) controller->SetExtraSpeed(2.0f);
        }
    } else {
        // From empty, one second of game time brings the energy to 0.1, where BlurMode accepts
        // again; a half-full bar needs five seconds to fill.
        blurEnergy = std::min(1.0f, blurEnergy + engine.clock.DeltaTime() / kBlurRefillSeconds);
    }
    // Comes after both branches so that the bar and the button show this frame's energy, including
    // a mode that has just run out.
    ShowBlurEnergy();

    // A stopped game (pause, a panel) stays stopped: slow motion starts only while time runs.
    if (slowMotion && !slowOnce && blurBool && engine.clock.Scale() > 0.0f) {
        // The jump flag can stay set for many frames; without this lock each of them would start
        // another SlowMotionWait.
        slowOnce = true;
        engine.SetTimeScale(0.5f);
        StartRoutine(SlowMotionWait());
    }

    // F obeys the fireball button's cool-down, as the button itself does.
    if (engine.input.KeyDown("F") && (!fireButton || fireButton->interactable)) FireBall();
    // G only switches the mode on. It ends through BlurStop or an empty bar.
    if (engine.input.KeyDown("G")) BlurMode();
}

void PlayerControls::ShowBlurEnergy() const {
    if (blurBar) blurBar->SetFill(blurEnergy);
    if (blurButton) blurButton->interactable = blurEnergy >= kBlurMinimum;
}

// The lock covers punches only: a kick has its own, so the two can overlap.
void PlayerControls::Punch() {
    if (punchBool) return;
    punchBool = true;
    // The range is split at 2: a draw of 1.3 uses the first hand, a draw of 2.0 the second.
    float r = GetEngine().RandomRange(0.0f, 4.0f);
    auto* anim = HeroAnimator();
    if (r < 2.0f) {
        Switch(handCollider1, true);
        if (anim) anim->SetTrigger(params::Punching1);
    } else {
        Switch(handCollider2, true);
        if (anim) anim->SetTrigger(params::Punching2);
    }
    PlayHitSound(hitSound);
    StartRoutine(PunchWait());
}

// Switches both hands off because it is not told which one struck. The hit volume is live exactly
// as long as the lock.
Routine PlayerControls::PunchWait() {
    co_await Wait(0.5f);
    punchBool = false;
    Switch(handCollider1, false);
    Switch(handCollider2, false);
}

void PlayerControls::Kick() {
    if (kickBool) return;
    Switch(footCollider, true);
    kickBool = true;
    if (auto* anim = HeroAnimator()) anim->SetTrigger(params::Kicking);
    PlayHitSound(kickSound);
    StartRoutine(KickWait());
}

Routine PlayerControls::KickWait() {
    co_await Wait(1.5f);
    kickBool = false;
    Switch(footCollider, false);
}

// The button is disabled before the routine starts and comes back 0.9 + 2.0 = 2.9 seconds later.
void PlayerControls::FireBall() {
    Log("ButtonClick");
    if (fireButton) fireButton->interactable = false;
    Switch(energyBody, true);
    if (auto* anim = HeroAnimator()) anim->SetTrigger(params::Fireball);
    PlayHitSound(chargeSound);
    StartRoutine(FireBallWait());
}

Routine PlayerControls::FireBallWait() {
    co_await Wait(0.9f);
    PlayHitSound(fireballSound);
    // The position is read after the charge, so the ball starts where the spawn point is at
    // release, not where it was at the press. The quaternion is the identity: the ball does not
    // take over the hero's facing.
    if (fireBall && fireBallPosition)
        Spawn(*fireBall, fireBallPosition->transform.Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Switch(energyBody, false);
    co_await Wait(2.0f);
    if (fireButton) fireButton->interactable = true;
}

void PlayerControls::TornadoFunction() { StartRoutine(TornadoFunctionWait()); }

// The storm appears after 0.2 seconds and is removed 5 seconds later; the button returns after
// another 5, at 10.2 seconds in total.
Routine PlayerControls::TornadoFunctionWait() {
    if (tornadoButton) tornadoButton->interactable = false;
    // The hero raises its arms and whirls as the storm rises in front of it.
    if (auto* anim = HeroAnimator()) anim->SetTrigger(params::Storm);
    co_await Wait(0.2f);
    PlayHitSound(stormSound);
    if (Tornado && TornadoPosition)
        tornado = &Spawn(*Tornado, TornadoPosition->transform.Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    co_await Wait(5.0f);
    DestoryTornado();
    co_await Wait(5.0f);
    if (tornadoButton) tornadoButton->interactable = true;
}

// The reference is empty when no storm was spawned, as when the template or its position is unset.
void PlayerControls::DestoryTornado() {
    if (tornado) Destroy(*tornado);
}

// With the fallback walk speed of 4 a full bar lasts 6 * (4 + 15) = 114 metres, so 57 metres cost
// half of it.
float PlayerControls::BlurDrainDistance() const {
    const platform::CharacterController* cc = HeroController();
    const float speed = (cc ? cc->walkSpeed : 4.0f) + kBlurExtraSpeed;
    return kBlurDrainSeconds * speed;
}

// Calling it again while the mode is on sets the same speed once more, without a second sound.
void PlayerControls::BlurMode() {
    if (blurEnergy < kBlurMinimum) return;  // too little energy left for high-speed mode
    if (!blur) PlayHitSound(speedOnSound);
    blur = true;
    if (auto* cc = HeroController()) cc->SetExtraSpeed(kBlurExtraSpeed);
}

// `blur` is tested before it is cleared, so the off sound plays only if the mode was on; the
// effects and the speed are reset either way.
void PlayerControls::BlurStop() {
    if (blur) PlayHitSound(speedOffSound);
    SetMotionBlur(false);
    Switch(blurParticles, false);
    blur = false;
    if (auto* cc = HeroController()) cc->SetExtraSpeed(2.0f);
}

void PlayerControls::FinishBlur() {
    if (blur) PlayHitSound(speedOffSound);
    blur = false;
    SetMotionBlur(false);
    Switch(blurParticles, false);
}

// The wait counts game time, so at half scale these 2 seconds last about 4 real ones. `slowOnce`
// is released here, which lets a later jump start the next slow motion.
Routine PlayerControls::SlowMotionWait() {
    co_await Wait(2.0f);
    GetEngine().SetTimeScale(1.0f);
    slowOnce = false;
    slowMotion = false;
}

// The hero, its hit volumes and the blur particles are left out because AssignPlayer finds them by
// tag.
void PlayerControls::Describe(platform::Describer<PlayerControls>& d) {
    d.Field("hitSound", &PlayerControls::hitSound).Field("kickSound", &PlayerControls::kickSound)
        .Field("chargeSound", &PlayerControls::chargeSound).Field("fireballSound", &PlayerControls::fireballSound)
        .Field("stormSound", &PlayerControls::stormSound).Field("speedOnSound", &PlayerControls::speedOnSound)
        .Field("speedOffSound", &PlayerControls::speedOffSound)
        .Field("cam", &PlayerControls::cam)
        .Field("blurBar", &PlayerControls::blurBar)
        .Field("blurButton", &PlayerControls::blurButton)
        .Field("energyBody", &PlayerControls::energyBody)
        .Field("fireBall", &PlayerControls::fireBall)
        .Field("fireBallPosition", &PlayerControls::fireBallPosition)
        .Field("Tornado", &PlayerControls::Tornado)
        .Field("TornadoPosition", &PlayerControls::TornadoPosition)
        .Field("tornadoButton", &PlayerControls::tornadoButton)
        .Field("fireButton", &PlayerControls::fireButton)
        .Field("joystickThumb", &PlayerControls::joystickThumb)
        .Field("flashSpeedYes", &PlayerControls::flashSpeedYes)
        .Field("flashSpeedNo", &PlayerControls::flashSpeedNo)
        .Op("AssignPlayer", &PlayerControls::AssignPlayer)
        .Op("Punch", &PlayerControls::Punch)
        .Op("Kick", &PlayerControls::Kick)
        .Op("FireBall", &PlayerControls::FireBall)
        .Op("TornadoFunction", &PlayerControls::TornadoFunction)
        .Op("BlurMode", &PlayerControls::BlurMode)
        .Op("BlurStop", &PlayerControls::BlurStop);
}

STREAK_COMPONENT(PlayerControls);

}  // namespace game
