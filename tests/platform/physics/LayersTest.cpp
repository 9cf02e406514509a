#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Volume.hpp"

using platform::Volume;

namespace {
struct Heard : platform::Component {
    std::vector<std::string> names;
    void OnContactEnter(Volume& other) override { names.push_back(other.GetObject().name); }
};
}  // namespace

// A crowd of detection spheres that look only for the hero: they hear the hero and never each other, the
// enemies' bodies or their hands, whether they sit in the grid's range or not.
TEST(ContactLayers, RestrictedVolumesPairOnlyWithTheLayersTheyName) {
    platform::Engine e;
    auto make = [&](const std::string& name, glm::vec3 pos, float radius, bool trigger, const std::string& layer,
                    std::vector<std::string> with) -> Heard& {
        auto& o = e.scenes.Current().CreateObject(name);
        o.SetActive(false);
        o.transform.SetPosition(pos);
        auto& v = o.Add<Volume>();
        v.radius = radius;
        v.isTrigger = trigger;
        v.layer = layer;
        v.contactsWith = std::move(with);
        auto& h = o.Add<Heard>();
        o.SetActive(true);
        return h;
    };
    std::vector<Heard*> detections;
    for (int i = 0; i < 40; ++i) {
        float x = 0.3f * i;
        make("Body" + std::to_string(i), {x, 0, 0}, 0.4f, false, "Enemy", {});
        detections.push_back(&make("Detect" + std::to_string(i), {x, 0, 0}, 9.0f, true, "Default", {"Player"}));
    }
    auto& hero = make("Hero", {3, 0, 0}, 0.4f, false, "Player", {});
    auto& hand = make("Hand", {3, 0, 0.5f}, 0.3f, true, "Default", {"Enemy"});
    auto& zone = make("Zone", {3, 0, 0}, 1.0f, true, "Default", {});  // touches every layer
    e.Frame(1.0f / 60);
    e.Frame(1.0f / 60);
    for (Heard* d : detections) EXPECT_EQ(d->names, std::vector<std::string>{"Hero"}) << d->GetObject().name;
    EXPECT_EQ(std::count(hero.names.begin(), hero.names.end(), "Zone"), 1);
    EXPECT_EQ(std::count_if(hero.names.begin(), hero.names.end(), [](auto& n) { return n.starts_with("Detect"); }), 40);
    EXPECT_TRUE(std::all_of(hand.names.begin(), hand.names.end(), [](auto& n) { return n.starts_with("Body"); }));
    EXPECT_FALSE(hand.names.empty());
    // Both sides must agree: the hand looks for enemies only, so even an everything-zone does not hear it.
    EXPECT_EQ(std::find(zone.names.begin(), zone.names.end(), "Hand"), zone.names.end());
    EXPECT_NE(std::find(zone.names.begin(), zone.names.end(), "Body10"), zone.names.end());
}

// Layer names belong to one engine's world: names met by an earlier engine take no bits from the next one.
TEST(ContactLayers, EachWorldGivesOutItsOwnBits) {
    {
        platform::Engine earlier;
        for (int i = 0; i < 40; ++i) earlier.physics->LayerBit("Old" + std::to_string(i));
    }
    platform::Engine e;
    EXPECT_EQ(e.physics->LayerBit("Default"), 1u);
    EXPECT_EQ(e.physics->LayerBit("Player"), 2u);
    EXPECT_EQ(e.physics->LayerBit("Enemy"), 4u);
    EXPECT_EQ(e.physics->LayerBit("Player"), 2u);
}
