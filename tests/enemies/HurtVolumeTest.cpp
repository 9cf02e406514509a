// The shipped enemy prefabs against a hero built like the shipped one: whatever the kind, a strike lands on
// a hero leaning on the enemy and on one standing at the very edge of its attack distance.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "enemies/PlayerDetectionCivilian.hpp"
#include "enemies/PlayerDetectionStoneman.hpp"
#include "enemies/PlayerDetectionSuperhero.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/store/Preferences.hpp"
#include "player/PlayerReaction.hpp"
#include "support/HeroBody.hpp"

namespace enemy_test {
namespace {

using platform::Object;
using platform::Volume;

struct Kind {
    const char* prefab;
    float attackDistance;
    const char* hitLine;  // what the hero logs when the strike lands
};

// The hero's body and the enemies' bodies as the prefabs have them: radii 0.4 and 0.35.
constexpr float kContact = 0.4f + 0.35f;

TEST(HurtVolume, EveryKindHitsFromItsBodyOutToItsAttackDistance) {
    const Kind kinds[] = {
        {"Civilian", game::PlayerDetectionCivilian::kTable.attackDistance, "Hit by Enemy Hand"},
        {"Stoneman", game::PlayerDetectionStoneman::kTable.attackDistance, "Hit by Enemy Foot"},
        {"Superhero", game::PlayerDetectionSuperhero::kTable.attackDistance, "Hit by Enemy Hand"},
    };
    for (const Kind& k : kinds) {
        for (float gap : {kContact, 0.5f * (kContact + k.attackDistance), k.attackDistance}) {
            for (float bearing : {0.0f, 130.0f}) {  // the enemy turns to the hero before it strikes
                SCOPED_TRACE(std::string(k.prefab) + " at " + std::to_string(gap) + ", bearing " +
                             std::to_string(bearing));
                platform::ProcessValues::ResetAll();
                platform::Engine engine;
                engine.prefs = std::make_unique<platform::Preferences>();
                std::vector<std::string> logs;
                engine.events.SetSink([&](const std::string& type, nlohmann::json f) {
                    if (type == "log") logs.push_back(f["text"].get<std::string>());
                });
                platform::SceneLoader loader(STREAK_DATA_DIR);
                platform::Scene& scene = engine.scenes.Current();
                Object& cam = scene.CreateObject("Main Camera");
                cam.tag = game::tags::MainCamera;
                cam.Add<platform::AudioSource>();

                const float a = glm::radians(bearing);
                Object& hero = scene.CreateObject("Hero");
                hero.SetActive(false);  // its body takes its layer when it joins the world
                hero.tag = game::tags::Player;
                hero.transform.SetPosition({gap * std::sin(a), 0, gap * std::cos(a)});
                testing_support::AddHeroBody(hero).layer = "Player";
                hero.Add<game::PlayerReaction>();
                hero.SetActive(true);

                platform::SceneLoader::Instantiate(loader.Prefab(k.prefab), scene, {0, 0, 0}, glm::quat(1, 0, 0, 0));
                auto count = [&](const std::string& line) {
                    int n = 0;
                    for (auto& l : logs) n += l == line;
                    return n;
                };
                for (int i = 0; i < 60 && count("Enemy is attacking the player") == 0; ++i) engine.Frame(1.0f / 60);
                ASSERT_EQ(count("Enemy is attacking the player"), 1)  << ::testing::PrintToString(logs);
                for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);  // the hurt volume's time is 0.3 or 0.5 s
                EXPECT_EQ(count(k.hitLine), 1);
                EXPECT_FLOAT_EQ(game::PlayerReaction::playerHealth, 95.0f);
            }
        }
    }
}

}  // namespace
}  // namespace enemy_test
