#pragma once
// A small play scene for the hero's tests, built the way the hero, camera and HUD prefabs are: a main
// camera (Camera, AudioSource), the hero (Animator, CharacterController, capsule body, PlayerReaction) with its
// hit volumes, blur particles, charging effect and spawn points, and a canvas carrying PlayerControls with its
// buttons, energy bar and joystick. Spawned templates come from tests/player/fixtures/prefabs.
#include <string>

#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/CharacterController.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/ui/Widgets.hpp"
#include "player/PlayerControls.hpp"
#include "player/PlayerReaction.hpp"
#include "support/HeroBody.hpp"
#include "support/SceneWorld.hpp"

namespace player_test {

using platform::Object;
using platform::Volume;

class PlayerScene : public testing_support::SceneTest {
protected:
    platform::SceneLoader loader{std::string(STREAK_TEST_DIR) + "/player/fixtures"};

    Object* camera = nullptr;
    platform::Camera* cam = nullptr;
    Object* hero = nullptr;
    platform::Animator* anim = nullptr;
    platform::CharacterController* controller = nullptr;
    Object *hand1 = nullptr, *hand2 = nullptr, *foot = nullptr, *particles = nullptr, *energy = nullptr;
    Object *fireballPoint = nullptr, *tornadoPoint = nullptr;
    Object* canvas = nullptr;
    game::PlayerControls* controls = nullptr;
    platform::Button *fireButton = nullptr, *tornadoButton = nullptr, *blurButton = nullptr;
    platform::Image* blurBar = nullptr;

    void SetUp() override {
        camera = &Make("Main Camera", {0, 3, -6});
        camera->tag = game::tags::MainCamera;
        cam = &camera->Add<platform::Camera>();
        camera->Add<platform::AudioSource>();

        hero = &Make("Hero");
        hero->tag = game::tags::Player;
        anim = &hero->Add<platform::Animator>();
        anim->autoConsume = false;  // tests read the triggers the game fires
        testing_support::AddHeroBody(*hero);
        auto& rb = hero->Add<platform::RigidBody>();
        rb.isKinematic = true;
        controller = &hero->Add<platform::CharacterController>();
        hero->Add<game::PlayerReaction>();
        hand1 = &HitVolume("Hand1", game::tags::Hand1, {-0.4f, 1.2f, 0.5f});
        hand2 = &HitVolume("Hand2", game::tags::Hand2, {0.4f, 1.2f, 0.5f});
        foot = &HitVolume("Foot", game::tags::FootHurtPoint, {0, 0.5f, 0.6f});
        particles = &Make("Blur Particles", {}, hero);
        particles->tag = game::tags::BlurPatricle;
        energy = &Make("EnergyBody", {}, hero);
        energy->SetActive(false);
        fireballPoint = &Make("FireballSpawnPoint", {0, 1.2f, 1}, hero);
        fireballPoint->tag = game::tags::FireballSpawnPoint;
        tornadoPoint = &Make("TornadoPoint", {0, 0, 3}, hero);

        canvas = &Make(game::names::Canvas);
        canvas->Add<platform::Canvas>();
        controls = &canvas->Add<game::PlayerControls>();
        fireButton = &Make("Fireball", {}, canvas).Add<platform::Button>();
        tornadoButton = &Make("Storm", {}, canvas).Add<platform::Button>();
        blurButton = &Make("Blur", {}, canvas).Add<platform::Button>();
        blurBar = &Make("Blur Bar", {}, canvas).Add<platform::Image>();
        controls->cam = cam;
        controls->energyBody = energy;
        controls->fireBall = &loader.Prefab("Bolt");
        controls->fireBallPosition = fireballPoint;
        controls->Tornado = &loader.Prefab("Whirl");
        controls->TornadoPosition = tornadoPoint;
        controls->fireButton = fireButton;
        controls->tornadoButton = tornadoButton;
        controls->blurButton = blurButton;
        controls->blurBar = blurBar;
        controls->joystickThumb = &Make("Joystick", {}, canvas).Add<platform::Joystick>();
        controls->hitSound = "punch";
        Frame();
        controls->AssignPlayer();
    }

    Object& HitVolume(const std::string& name, const char* tag, glm::vec3 local) {
        Object& o = Make(name, local, hero);
        o.tag = tag;
        o.Add<Volume>().radius = 0.25f;
        return o;
    }

    // The hero's tests count game time.
    void Seconds(double s) { GameSeconds(s); }
    // A key that goes down in the next frame.
    void Press(const char* key) { engine.input.Press(key); }

    // Live objects of the scene with this name (spawned copies keep their template's name).
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& o : const_cast<platform::Engine&>(engine).scenes.Current().Objects())
            n += o->name == name && !o->IsDestroyed();
        return n;
    }
    Object* Find(const std::string& name) const {
        for (auto& o : const_cast<platform::Engine&>(engine).scenes.Current().Objects())
            if (o->name == name && !o->IsDestroyed()) return o.get();
        return nullptr;
    }
};

}  // namespace player_test
