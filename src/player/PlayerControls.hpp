#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/data/Describe.hpp"
#include "platform/look/Look.hpp"
#include "platform/time/Routine.hpp"
#include "platform/ui/Widgets.hpp"

namespace platform {
class CharacterController;
class Animator;
}

namespace game {

// The hero's attacks and abilities, driven from the HUD canvas named "Canvas" (not from the hero): punch,
// kick, fireball, storm, the high-speed mode with camera motion blur and its energy bar, and the short slow
// motion of a jump once high-speed mode has been used in this level. The hero's Animator is found on the hero
// or below it (the hero prefab keeps it on its body, where the renderer poses it).
//
// Scene data for the HUD: `cam` names the camera object (a platform::Camera), `blurBar` an Image, the three
// buttons Buttons, `joystickThumb` the Joystick widget; `energyBody`, `fireBallPosition` and `TornadoPosition`
// are objects under the hero ("/Hero/EnergyBody", "/Hero/FireballSpawnPoint", "/Hero/TornadoPoint"); `fireBall`
// and `Tornado` are the templates {"prefab": "Fireball"} and {"prefab": "Storm"}.
class PlayerControls : public platform::Component {
public:
    // Level start: finds the hero (tag "Player"), its hit volumes and blur particles (all must be active
    // then) and switches the volumes and the particles off.
    void AssignPlayer();
    void Punch();
    void Kick();
    // Starts a fireball charge; no lock of its own, the fireball button's cool-down is the only one.
    void FireBall();
    void TornadoFunction();
    // High-speed mode on (refused while the energy bar is below a tenth); extra movement speed 15.
    void BlurMode();
    // High-speed mode off; extra movement speed 2.
    void BlurStop();

    // Every frame: joystick, high-speed movement and the energy bar, slow motion, the keys F and G.
    // The hero's controller publishes its jump flag into `slowMotion` from here on.
    void OnCreate() override;
    void OnFrame() override;

    static void Describe(platform::Describer<PlayerControls>& d);

private:
    platform::Ref<platform::Object> goku;
    platform::Ref<platform::Object> handCollider1;
    platform::Ref<platform::Object> handCollider2;
    platform::Ref<platform::Object> footCollider;

public:
    // The moves' sounds, each played once through the main camera: the punch's, and the kick's, the
    // fireball's (as it gathers, and as it leaves the hand), the storm's and high speed's on and off. One
    // left empty plays `hitSound` instead.
    std::string hitSound = "punch";
    std::string kickSound = "kick";
    std::string chargeSound = "fireball-charge";
    std::string fireballSound = "fireball-release";
    std::string stormSound = "storm";
    std::string speedOnSound = "speed-on";
    std::string speedOffSound = "speed-off";
    platform::Ref<platform::Camera> cam;       // carries the motion-blur flag
    platform::Ref<platform::Image> blurBar;    // the high-speed energy bar: its fill is the energy
    platform::Ref<platform::Button> blurButton;  // the high-speed button: not interactable while refused

private:
    platform::Ref<platform::Object> blurParticles;
    bool blur = false;       // high-speed mode is on
    bool kickBool = false;   // a kick is under way
    bool punchBool = false;  // a punch is under way
    bool blurBool = false;   // the hero has moved in high-speed mode in this level (slow motion needs it)
    bool slowOnce = false;   // a slow motion is under way

public:
    platform::Ref<platform::Object> energyBody;  // charging effect, shown from a fireball's start to its release
    platform::Ref<platform::Object> fireBall;    // fireball template
    platform::Ref<platform::Object> fireBallPosition;
    platform::Ref<platform::Object> Tornado;     // storm template
    platform::Ref<platform::Object> TornadoPosition;
    platform::Ref<platform::Button> tornadoButton;
    platform::Ref<platform::Button> fireButton;
    platform::Ref<platform::Joystick> joystickThumb;

private:
    float xaxis = 0.0f;
    float yaxis = 0.0f;

public:
    // Process-wide: true while the hero is in a jump. The hero's character controller publishes its jump
    // flag here every fixed step; the end of a slow motion clears it.
    static bool slowMotion;
    platform::Ref<platform::Object> flashSpeedYes;
    platform::Ref<platform::Object> flashSpeedNo;

    // The energy of high-speed mode, 0..1 (the bar's fill). A full bar lasts the ground distance the hero
    // covers in this long of running at high speed (walk speed plus the extra 15), and refills from empty in
    // the other while high-speed mode is off (seconds of game time).
    static constexpr float kBlurExtraSpeed = 15.0f;
    static constexpr float kBlurDrainSeconds = 6.0f;
    static constexpr float kBlurRefillSeconds = 10.0f;
    static constexpr float kBlurMinimum = 0.1f;  // below this BlurMode is refused
    float BlurEnergy() const { return blurEnergy; }
    bool HighSpeed() const { return blur; }

private:
    platform::Ref<platform::Object> tornado;
    float blurEnergy = 1.0f;
    // Metres of high-speed movement that empty a full bar.
    float BlurDrainDistance() const;

    void FinishBlur();
    void DestoryTornado();
    platform::Routine PunchWait();
    platform::Routine KickWait();
    platform::Routine FireBallWait();
    platform::Routine TornadoFunctionWait();
    platform::Routine SlowMotionWait();

    platform::Animator* HeroAnimator() const;
    platform::CharacterController* HeroController() const;
    void SetMotionBlur(bool on) const;
    void PlayHitSound(const std::string& clip) const;
    void ShowBlurEnergy() const;
};

}  // namespace game
