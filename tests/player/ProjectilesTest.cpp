#include "PlayerScene.hpp"
#include "enemies/EnemyHealthHandler.hpp"
#include "flow/LevelMasterHandler.hpp"
#include "player/BoxColliderScript.hpp"
#include "player/ThrowAttackHandler.hpp"
#include "player/fly.hpp"

namespace player_test {
namespace {

// Counts the contact entries its object hears, by the other party's tag.
struct ContactCounter : platform::Component {
    std::map<std::string, int> entered;
    void OnContactEnter(Volume& other) override { ++entered[other.GetObject().tag]; }
};

struct Target {
    Object* root;
    game::EnemyHealthHandler* health;
    platform::Image* bar;
    ContactCounter* heard;
};

class ProjectilesTest : public PlayerScene {
protected:
    // An enemy body (tag "Enemy", solid capsule) with its health and bar on the same object or, with
    // `healthAbove`, on a parent.
    Target Enemy(glm::vec3 pos, bool healthAbove = false) {
        Target t{};
        Object& root = Make("Enemy Root", pos);
        Object& body = healthAbove ? Make("Body", pos, &root) : root;
        body.tag = game::tags::Enemy;
        auto& v = body.Add<Volume>();
        v.shape = Volume::Shape::Capsule;
        v.isTrigger = false;
        v.center = {0, 0.9f, 0};
        v.radius = 0.4f;
        v.height = 1.8f;
        t.root = &root;
        t.heard = &body.Add<ContactCounter>();
        t.bar = &Make("Bar", pos + glm::vec3(0, 2.2f, 0), &root).Add<platform::Image>();
        t.health = &root.Add<game::EnemyHealthHandler>();
        t.health->healthBar = t.bar;
        return t;
    }
    Object& Fireball(glm::vec3 pos) {
        Object& o = Make("Blast", pos);
        o.tag = game::tags::RangeBlast;
        auto& rb = o.Add<platform::RigidBody>();
        rb.useGravity = false;
        o.Add<Volume>().radius = 0.3f;
        o.Add<game::ThrowAttackHandler>().speed = 20.0f;
        return o;
    }
    Object& Storm(glm::vec3 pos) {
        Object& o = Make("Storm", pos);
        auto& v = o.Add<Volume>();
        v.shape = Volume::Shape::Box;
        v.size = {2, 4, 2};
        v.center = {0, 2, 0};
        o.Add<game::BoxColliderScript>();
        return o;
    }
    bool Alive(Object* o) const { return Count(o->name) > 0; }
};

TEST_F(ProjectilesTest, FireballFliesStraightAlongTheSpawnPointsForwardWhateverTheHeroDoesNext) {
    hero->transform.SetEulerAngles({0, 90, 0});  // facing +X
    Object& ball = Fireball(fireballPoint->transform.Position());
    glm::vec3 start = ball.transform.Position();
    Frame();
    hero->transform.SetEulerAngles({0, 180, 0});  // turning afterwards does not steer it
    Seconds(1.0);
    glm::vec3 d = ball.transform.Position() - start;
    EXPECT_NEAR(d.x, 20.0f, 0.5f);
    EXPECT_NEAR(d.z, 0.0f, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, 1e-3f);
}

TEST_F(ProjectilesTest, FireballIgnoresOtherVolumesAndGoesAfterSixSecondsOfGameTime) {
    fireballPoint->transform.SetEulerAngles({0, 0, 0});
    Object& wall = Make("Crate", {0, 1.2f, 5});
    wall.Add<Volume>().isTrigger = false;
    Object& ball = Fireball({0, 1.2f, 1});
    Seconds(1.0);  // through the crate
    EXPECT_TRUE(Alive(&ball));
    engine.SetTimeScale(0.0f);
    glm::vec3 held = ball.transform.Position();
    Frame(600);  // paused: it neither moves nor expires
    EXPECT_EQ(ball.transform.Position(), held);
    engine.SetTimeScale(1.0f);
    Seconds(4.9);
    EXPECT_EQ(Count("Blast"), 1);
    Seconds(0.15);
    EXPECT_EQ(Count("Blast"), 0);
}

TEST_F(ProjectilesTest, FireballIsRemovedAtTheFirstEnemyWhichStillHearsTheBlast) {
    fireballPoint->transform.SetEulerAngles({0, 0, 0});
    // The fireball joins the contacts before the first enemy does, so it hears the contact first.
    Object& ball = Fireball({0, 1.2f, 1});
    Target first = Enemy({0, 0, 8});
    Target second = Enemy({0, 0, 14});
    Seconds(1.0);
    EXPECT_EQ(Count("Blast"), 0);
    EXPECT_EQ(first.heard->entered[game::tags::RangeBlast], 1);
    EXPECT_EQ(second.heard->entered[game::tags::RangeBlast], 0);
    (void)ball;
}

TEST_F(ProjectilesTest, StormTakesFiftyAndAFixedQuarterOfTheBarFromTheFirstEnemyOnly) {
    Target first = Enemy({0, 0, 0.5f});
    Target second = Enemy({20, 0, 0});
    first.health->value = 2.0f;  // a bar for 200 health: the step is still a quarter
    Object& storm = Storm({0, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(first.health->currentHealth, 50.0f);
    EXPECT_FLOAT_EQ(first.bar->fillAmount, 0.75f);
    EXPECT_EQ(CountLogs("Damage by storm"), 1);
    EXPECT_FALSE(storm.Get<Volume>()->Enabled());  // spent

    second.root->transform.SetPosition({0, 0, -0.5f});
    Frame(3);
    EXPECT_FLOAT_EQ(second.health->currentHealth, 100.0f);
    EXPECT_FLOAT_EQ(second.bar->fillAmount, 1.0f);
    EXPECT_EQ(CountLogs("Damage by storm"), 1);
}

TEST_F(ProjectilesTest, StormIgnoresOtherTagsAndFindsTheHealthOnAnAncestor) {
    Object& storm = Storm({0, 0, 0});  // the hero stands in it: not an enemy
    Frame(2);
    EXPECT_TRUE(storm.Get<Volume>()->Enabled());
    EXPECT_EQ(CountLogs("Damage by storm"), 0);

    game::LevelMasterHandler::targetEnemies = 3;
    Target t = Enemy({0, 0, 0.8f}, true);
    t.health->currentHealth = 50.0f;  // one storm hit kills: the enemy's own check sees it next frame
    Frame(2);
    EXPECT_FLOAT_EQ(t.health->currentHealth, 0.0f);
    EXPECT_TRUE(t.health->GetDeath());
    EXPECT_EQ(game::LevelMasterHandler::targetEnemies, 2);
}

TEST_F(ProjectilesTest, FlyDriftsBackwardsFourTenthsPerFrameEvenWhilePaused) {
    Object& drifter = Make("Cloud", {0, 10, 0});
    drifter.transform.SetEulerAngles({0, 90, 0});  // forward is +X, so it drifts towards -X
    drifter.Add<game::fly>();
    Frame();  // its first frame starts it and moves it
    drifter.transform.SetPosition({0, 10, 0});
    Frame(60);
    EXPECT_NEAR(drifter.transform.Position().x, -24.0f, 1e-3f);
    EXPECT_NEAR(drifter.transform.Position().z, 0.0f, 1e-3f);
    engine.SetTimeScale(0.0f);
    Frame(10);
    EXPECT_NEAR(drifter.transform.Position().x, -28.0f, 1e-3f);
}

}  // namespace
}  // namespace player_test
