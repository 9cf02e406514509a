#pragma once
// A small play scene for enemy tests: a main camera with its audio source, a hero standing still, and
// enemies built the way the enemy prefabs are (root with Animator, capsule body, health, reaction and minimap
// marker; a hurt-volume child; a detection child carrying the pursuit).
#include <string>

#include "enemies/EnemyHealthHandler.hpp"
#include "enemies/EnemyPursuit.hpp"
#include "enemies/EnemyReaction.hpp"
#include "flow/GameVocabulary.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/look/Look.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"
#include "support/SceneWorld.hpp"

namespace enemy_test {

using platform::Object;
using platform::Volume;

struct Enemy {
    Object* root;
    Object* hurt;
    Object* detection;
    game::EnemyHealthHandler* health;
    platform::Animator* anim;
    platform::Image* bar;
    game::EnemyPursuit* pursuit;
};

class EnemyScene : public testing_support::SceneTest {
protected:
    Object* hero = nullptr;

    void SetUp() override {
        Object& cam = Make("Main Camera");
        cam.tag = game::tags::MainCamera;
        cam.Add<platform::AudioSource>();
        hero = &Make("Hero", {0, 0, 0});
        hero->tag = game::tags::Player;
        auto& body = hero->Add<Volume>();
        body.shape = Volume::Shape::Capsule;
        body.isTrigger = false;
        body.radius = 0.3f;
        body.height = 1.8f;
    }

    // An enemy of the kind given by its reaction and pursuit classes. `detectRadius` is the detection sphere.
    template <class Reaction, class Pursuit>
    Enemy MakeEnemy(glm::vec3 pos, float detectRadius = 6.0f) {
        Enemy e{};
        e.root = &Make("Enemy", pos);
        e.root->tag = game::tags::Enemy;
        e.anim = &e.root->Add<platform::Animator>();
        e.anim->autoConsume = false;
        auto& body = e.root->Add<Volume>();
        body.shape = Volume::Shape::Capsule;
        body.isTrigger = false;
        body.radius = 0.3f;
        body.height = 1.8f;
        Object& barObj = Make("Health Bar", pos + glm::vec3(0, 2.2f, 0), e.root);
        e.bar = &barObj.Add<platform::Image>();
        e.health = &e.root->Add<game::EnemyHealthHandler>();
        e.health->healthBar = e.bar;
        e.health->deathAward = "award";
        e.root->Add<Reaction>().hitSound = "hit";
        e.root->Add<platform::MinimapMarker>();
        e.hurt = &Make("Hurt", pos + glm::vec3(0, 1, 0.5f), e.root);
        e.hurt->tag = game::tags::EnemyHand;
        auto& hv = e.hurt->Add<Volume>();
        hv.radius = 0.3f;
        e.hurt->SetActive(false);
        e.detection = &Make("Detection", pos, e.root);
        auto& dv = e.detection->Add<Volume>();
        dv.radius = detectRadius;
        auto& p = e.detection->Add<Pursuit>();
        p.enemy = e.root;
        p.hurtCollider = e.hurt;
        e.pursuit = &p;
        return e;
    }

    // A hero hit volume of the given tag appearing on `target` (it enters in the next fixed step).
    Object& Strike(const std::string& tag, Object& target) {
        Object& o = Make("Strike " + tag, target.transform.Position() + glm::vec3(0, 1, 0));
        o.tag = tag;
        o.Add<Volume>().radius = 0.2f;
        return o;
    }
    // Strikes, lets the contact happen, and takes the volume away again.
    void Hit(const std::string& tag, Object& target) {
        Object& o = Strike(tag, target);
        Frame();
        engine.Destroy(o);
        Frame();
    }
};

}  // namespace enemy_test
