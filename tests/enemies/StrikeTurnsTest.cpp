// Enemies that reach the hero together take their strikes in turns: the shipped enemy prefabs against a hero
// built like the shipped one, the blows counted where they land (the hero's health).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyPursuit.hpp"
#include "flow/GameVocabulary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/ProcessValues.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/physics/Volume.hpp"
#include "platform/store/Preferences.hpp"
#include "player/PlayerReaction.hpp"
#include "support/HeroBody.hpp"

namespace enemy_test {
namespace {

using platform::Object;
using platform::Volume;

struct Crowd {
    std::vector<const char*> prefabs;  // set around the hero at equal distances, so they arrive together
    float gap;
    bool oneKind;
};

TEST(StrikeTurns, EnemiesArrivingTogetherNeverLandOnOneFrameAndKeepTheirOwnRhythm) {
    const Crowd crowds[] = {
        {{"Stoneman", "Stoneman"}, 1.2f, true},
        {{"Stoneman", "Stoneman", "Stoneman"}, 1.5f, true},
        {{"Civilian", "Civilian", "Civilian"}, 0.9f, true},
        {{"Civilian", "Stoneman", "Superhero"}, 0.9f, false},
    };
    for (const Crowd& c : crowds) {
        SCOPED_TRACE(std::to_string(c.prefabs.size()) + " enemies, the first a " + c.prefabs[0]);
        platform::ProcessValues::ResetAll();
        platform::Engine engine;
        engine.prefs = std::make_unique<platform::Preferences>();
        platform::SceneLoader loader(STREAK_DATA_DIR);
        platform::Scene& scene = engine.scenes.Current();
        Object& cam = scene.CreateObject("Main Camera");
        cam.tag = game::tags::MainCamera;
        cam.Add<platform::AudioSource>();
        Object& hero = scene.CreateObject("Hero");
        hero.SetActive(false);  // its body takes its layer when it joins the world
        hero.tag = game::tags::Player;
        testing_support::AddHeroBody(hero).layer = "Player";
        hero.Add<game::PlayerReaction>();
        hero.SetActive(true);
        game::PlayerReaction::playerHealth = 1000.0f;  // the hero outlives the test

        std::vector<game::EnemyPursuit*> pursuits;
        for (size_t i = 0; i < c.prefabs.size(); ++i) {
            const float a = glm::radians(120.0f * float(i));
            Object& e = platform::SceneLoader::Instantiate(loader.Prefab(c.prefabs[i]), scene,
                                                            {c.gap * std::sin(a), 0, c.gap * std::cos(a)},
                                                            glm::quat(1, 0, 0, 0));
            pursuits.push_back(e.GetInChildren<game::EnemyPursuit>());
            ASSERT_NE(pursuits.back(), nullptr);
        }

        std::map<long long, int> hitsOnFrame;
        std::vector<std::vector<double>> strikes(pursuits.size());  // each enemy's strike times
        std::vector<bool> wasStriking(pursuits.size(), false);
        float health = game::PlayerReaction::playerHealth;
        for (int f = 0; f < 12 * 60; ++f) {
            engine.Frame(1.0f / 60);
            const float now = game::PlayerReaction::playerHealth;
            if (now < health) hitsOnFrame[f] = int(std::lround((health - now) / 5.0f));
            health = now;
            for (size_t i = 0; i < pursuits.size(); ++i) {
                const bool striking = pursuits[i]->Striking();
                if (striking && !wasStriking[i]) strikes[i].push_back(engine.clock.Time());
                wasStriking[i] = striking;
            }
        }
        for (auto [frame, hits] : hitsOnFrame) EXPECT_EQ(hits, 1) << "frame " << frame;
        EXPECT_GE(hitsOnFrame.size(), 3 * c.prefabs.size()) << "every enemy keeps striking";
        for (size_t i = 0; i < pursuits.size(); ++i) {
            SCOPED_TRACE("enemy " + std::to_string(i + 1));
            const auto& t = pursuits[i]->Table();
            ASSERT_GE(strikes[i].size(), 3u);
            // Never sooner than its kind's rhythm; one kind alone settles into turns and keeps it exactly
            // (a mixed crowd's rhythms drift into each other, and then a strike waits a beat).
            for (size_t k = 1; k < strikes[i].size(); ++k) {
                const double spacing = strikes[i][k] - strikes[i][k - 1];
                EXPECT_GE(spacing, t.hurtSeconds + t.coolDownSeconds - 1e-3);
                if (c.oneKind) {
                    EXPECT_LE(spacing, t.hurtSeconds + t.coolDownSeconds + 1.0 / 60 + 1e-3);
                }
            }
        }
    }
}

}  // namespace
}  // namespace enemy_test
