#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics/Volume.hpp"

using platform::Volume;

namespace {
struct Heard : platform::Component {
    std::vector<std::string> names;
    void OnContactEnter(Volume& other) override { names.push_back(other.GetObject().name); }
};
// Destroys its own object at the first thing it touches, as a fireball does.
struct SpendOnContact : platform::Component {
    std::vector<std::string>* hit = nullptr;  // outlives the spent object
    void OnContactEnter(Volume& other) override {
        hit->push_back(other.GetObject().name);
        Destroy(GetObject());
    }
};
}  // namespace

// A projectile that meets two targets in the same step and is spent on the first: the first target and the
// projectile both hear that contact, the second target hears nothing.
TEST(SpentVolumes, AnObjectDestroyedByAContactHookIsNotAnnouncedToOthersInTheSameStep) {
    platform::Engine e;
    auto target = [&](const std::string& name, float x) -> Heard& {
        auto& o = e.scenes.Current().CreateObject(name);
        o.transform.SetPosition({x, 0, 0});
        auto& v = o.Add<Volume>();
        v.isTrigger = false;
        v.radius = 0.5f;
        return o.Add<Heard>();
    };
    auto& a = target("A", -0.6f);
    auto& b = target("B", 0.6f);
    auto& ball = e.scenes.Current().CreateObject("Fireball");
    ball.transform.SetPosition({0, 0, 50});
    ball.Add<Volume>().radius = 0.3f;
    std::vector<std::string> hit;
    ball.Add<SpendOnContact>().hit = &hit;
    e.Frame(1.0f / 60);
    ball.transform.SetPosition({0, 0, 0});  // overlaps both at once
    e.Frame(1.0f / 60);
    ASSERT_EQ(hit.size(), 1u);
    int told = static_cast<int>(a.names.size() + b.names.size());
    EXPECT_EQ(told, 1) << "only the target the fireball was spent on hears it";
    EXPECT_EQ((a.names.empty() ? b.names : a.names), std::vector<std::string>{"Fireball"});
    EXPECT_EQ(hit[0], a.names.empty() ? "B" : "A");
}
