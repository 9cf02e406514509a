// The hero, its camera and its projectiles as the play scene ships them, driven through the HUD's buttons.
#include <gtest/gtest.h>

#include <memory>

#include "flow/GameVocabulary.hpp"
#include "flow/MenuHandler.hpp"
#include "frontend/gl/CharacterAnimation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Services.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/look/Look.hpp"
#include "platform/packages/Ads.hpp"
#include "platform/packages/CharacterController.hpp"
#include "platform/packages/FollowCamera.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/store/Preferences.hpp"
#include "platform/ui/Widgets.hpp"
#include "player/BoxColliderScript.hpp"
#include "player/ThrowAttackHandler.hpp"
#include "support/SceneWorld.hpp"

namespace player_test {
namespace {

using platform::Object;

class HeroInGameTest : public testing_support::SceneTest {
protected:
    Object* hero = nullptr;

    void SetUp() override {
        platform::Ads::Of(engine).Initialise();
        engine.scenes.SetSource(std::make_shared<platform::SceneLoader>(STREAK_DATA_DIR));
        engine.scenes.SetBuildList({"Startup", "Menu", "Game"});
    }
    void Play(int level, int character) {
        game::MenuHandler::levelIndex = level;
        game::MenuHandler::characterIndex = character;
        ASSERT_TRUE(engine.scenes.LoadNow("Game")) << engine.FailMessage();
        Frame();
        hero = engine.FindWithTag(game::tags::Player);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(Press("Objective Next"));  // the level waits behind its objective until OK
    }
    void Seconds(double s) { GameSeconds(s); }
    Object* At(const std::string& path) { return engine.scenes.Current().FindPath(path); }
    // Presses the HUD button of that name, wherever the HUD groups it.
    bool Press(const std::string& name) {
        for (auto& o : engine.scenes.Current().Objects())
            if (o->name == name && o->ActiveInHierarchy())
                if (auto* b = o->Get<platform::Button>()) return b->Press();
        ADD_FAILURE() << "no active button named " << name;
        return false;
    }
    template <class C>
    std::vector<Object*> With() {
        std::vector<Object*> out;
        for (auto& o : engine.scenes.Current().Objects())
            if (o->Get<C>() && !o->IsDestroyed()) out.push_back(o.get());
        return out;
    }
};

TEST_F(HeroInGameTest, LevelStartArmsNothingAndGivesTheCameraAndTheLookToTheHero) {
    Play(1, 2);
    for (const char* child : {"Hand1", "Hand2", "FootHurtPoint", "BlurPatricle"})
        EXPECT_FALSE(At(std::string("/Hero/") + child)->ActiveSelf()) << child;
    auto* follow = engine.FindWithTag(game::tags::MainCamera)->Get<platform::FollowCamera>();
    EXPECT_TRUE(follow->Enabled());
    EXPECT_EQ(follow->target.Get(), hero);
    EXPECT_EQ(At("/Hero/Body")->Get<platform::Model>()->texture, "hero blue");
    EXPECT_EQ(At("/Canvas/Flash Icon")->Get<platform::Image>()->pictureName, "look blue");
}

// The HUD's portrait is the hero's face in the chosen look, however the level was reached: straight in
// (--level, no look chosen) or through the shop; never the shop's full-body stand.
TEST_F(HeroInGameTest, TheHudPortraitIsTheFaceOfTheChosenLook) {
    struct Case {
        int character;
        const char* picture;
    } cases[] = {{0, "flash-red"}, {1, "look red"}, {2, "look blue"}, {4, "look gold"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        Play(1, c.character);
        auto* portrait = At("/Canvas/Flash Icon")->Get<platform::Image>();
        EXPECT_EQ(portrait->icon, platform::Image::Icon::Portrait);
        EXPECT_EQ(portrait->pictureName, c.picture);
        EXPECT_EQ(portrait->picture, nullptr) << "drawn as the face icon, not a picture";
    }
}

TEST_F(HeroInGameTest, FireballAndStormButtonsLaunchTheShippedTemplates) {
    Play(1, 1);
    ASSERT_TRUE(Press("Fireball"));
    ASSERT_TRUE(Press("Storm"));
    Seconds(0.3);
    auto storms = With<game::BoxColliderScript>();
    ASSERT_EQ(storms.size(), 1u);
    glm::vec3 ahead = At("/Hero/TornadoPoint")->transform.Position();
    EXPECT_NEAR(glm::length(storms[0]->transform.Position() - ahead), 0.0f, 1e-3f);
    Seconds(0.65);
    auto balls = With<game::ThrowAttackHandler>();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->tag, game::tags::RangeBlast);
    glm::vec3 v = balls[0]->Get<platform::RigidBody>()->velocity;
    glm::vec3 forward = At("/Hero/FireballSpawnPoint")->transform.Forward();
    EXPECT_NEAR(glm::dot(v, forward), 25.0f, 1e-3f);
    Seconds(5.0);
    EXPECT_TRUE(With<game::BoxColliderScript>().empty());
}

// The storm button raises the storm in the hero's arms: its controller starts the "Storm" clip, which the
// hero's model plays to its end, and the hero is back in its stance afterwards.
TEST_F(HeroInGameTest, TheStormButtonPlaysTheHerosStormClip) {
    Play(1, 1);
    Object* body = At("/Hero/Body");
    auto* anim = body->Get<platform::Animator>();
    const platform::ModelFile& model = *body->Get<platform::Model>()->model.file;
    ASSERT_TRUE(Press("Storm"));
    Frame();
    EXPECT_EQ(anim->clip, game::params::Storm);
    Seconds(0.6);  // the storm has risen; the arms are still up
    EXPECT_EQ(frontend::CharacterAnimation::Choose(model, anim, "Idle", 0.0f).clip, "Storm");
    Seconds(1.0);
    EXPECT_EQ(frontend::CharacterAnimation::Choose(model, anim, "Idle", 0.0f).clip, "Idle");
}

TEST_F(HeroInGameTest, HighSpeedRunBlursAndAJumpAfterItSlowsTime) {
    Play(1, 1);
    ASSERT_TRUE(Press("Blur"));
    engine.input.joystick = {0, 1};
    glm::vec3 from = hero->transform.Position();
    Seconds(0.5);
    EXPECT_TRUE(engine.FindWithTag(game::tags::MainCamera)->Get<platform::Camera>()->motionBlur);
    EXPECT_TRUE(At("/Hero/BlurPatricle")->ActiveSelf());
    EXPECT_GT(glm::length(hero->transform.Position() - from), 0.5f * 15.0f);
    EXPECT_LT(At("/Canvas/Blur Bar")->Get<platform::Image>()->fillAmount, 1.0f);
    engine.input.joystick = {0, 0};
    ASSERT_TRUE(Press("Blur Stop"));
    engine.input.Press("Space");
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(engine.clock.Scale(), 0.5f);
}

}  // namespace
}  // namespace player_test
