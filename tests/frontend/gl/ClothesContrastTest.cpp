// Players tell friend from foe at a glance: every enemy kind's clothes stand apart from every hero look the
// shop sells, by the CIE 1976 colour difference (Delta E in CIELAB) between the enemy's clothes colour in its
// prefab and the suit colour the renderer gives the look.
#ifdef STREAK_HAS_DESKTOP
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fstream>
#include <nlohmann/json.hpp>

#include "frontend/gl/ProceduralArt.hpp"

namespace {

// sRGB (0..1) to CIELAB under D65.
glm::vec3 Lab(glm::vec3 srgb) {
    auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const glm::vec3 l{lin(srgb.r), lin(srgb.g), lin(srgb.b)};
    const float x = (0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b) / 0.95047f;
    const float y = 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b;
    const float z = (0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}
float DeltaE(glm::vec3 a, glm::vec3 b) { return glm::distance(Lab(a), Lab(b)); }

// Two colours this far apart read as different colours, not shades of one.
constexpr float kClearlyApart = 50.0f;

nlohmann::json Prefab(const std::string& name) {
    std::ifstream in(std::string(STREAK_DATA_DIR) + "/prefabs/" + name + ".json");
    return nlohmann::json::parse(in);
}
// The first component of `type` on the prefab's root.
nlohmann::json Component(const nlohmann::json& prefab, const std::string& type) {
    for (auto& c : prefab["components"])
        if (c["type"] == type) return c;
    return nullptr;
}

TEST(ClothesContrast, EveryEnemyKindStandsApartFromEveryHeroLook) {
    const nlohmann::json looks = Component(Prefab("Hero"), "FlashColorSelector")["flashColor"];
    ASSERT_EQ(looks.size(), 4u);  // the shop's four items
    for (const char* kind : {"Civilian", "Stoneman", "Superhero"}) {
        const nlohmann::json clothes = Component(Prefab(kind), "Model")["color"];
        ASSERT_GE(clothes.size(), 3u) << kind;
        const glm::vec3 colour{clothes[0].get<float>(), clothes[1].get<float>(), clothes[2].get<float>()};
        for (const std::string look : looks) {
            const glm::vec3 suit = frontend::ProceduralArt::LookColor(look);
            EXPECT_GE(DeltaE(colour, suit), kClearlyApart) << kind << " against \"" << look << "\"";
        }
    }
}

}  // namespace
#endif
