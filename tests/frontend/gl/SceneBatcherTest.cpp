// The world's drawing without a GL context: which models become which instances, and in what order.
#ifdef STREAK_HAS_DESKTOP
#include "frontend/gl/SceneBatcher.hpp"

#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/look/Look.hpp"

namespace {

using frontend::SceneBatcher;
using Shape = platform::Model::Shape;

class Batching : public ::testing::Test {
protected:
    platform::Engine e;
    SceneBatcher batcher;
    const glm::ivec2 size{640, 360};

    platform::Object& Camera() {
        auto& cam = e.scenes.Current().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<platform::Camera>();
        return cam;
    }
    platform::Model& AddModel(platform::Model::Shape shape, glm::vec3 at, const std::string& texture = "") {
        auto& o = e.scenes.Current().CreateObject("Model");
        o.transform.SetPosition(at);
        auto& m = o.Add<platform::Model>();
        m.shape = shape;
        m.texture = texture;
        return m;
    }
    int Items(SceneBatcher::Mesh mesh, bool transparent) const {
        int n = 0;
        for (auto& g : batcher.Groups())
            if (g.mesh == mesh && g.transparent == transparent) n += int(g.items.size());
        return n;
    }
};

TEST_F(Batching, WithoutACameraThereIsNothingToDraw) {
    AddModel(Shape::Box, {0, 0, 5});
    batcher.Build(e, size);
    EXPECT_FALSE(batcher.GetView().valid);
    EXPECT_EQ(batcher.Models(), 0);
    for (auto& g : batcher.Groups()) EXPECT_TRUE(g.items.empty());
}

TEST_F(Batching, ModelsOutsideTheViewAreLeftOut) {
    Camera();  // at the origin, looking along +Z
    AddModel(Shape::Box, {0, 0, 5});
    AddModel(Shape::Box, {0, 0, -5});
    AddModel(Shape::Sphere, {60, 0, 5});
    batcher.Build(e, size);
    ASSERT_TRUE(batcher.GetView().valid);
    EXPECT_EQ(batcher.Models(), 1);
    EXPECT_EQ(Items(SceneBatcher::kBox, false), 1);
    EXPECT_EQ(Items(SceneBatcher::kSphere, false), 0);
}

TEST_F(Batching, ShapesOfAKindShareOneGroupAndSeeThroughGroupsComeLast) {
    Camera();
    AddModel(Shape::Box, {-1, 0, 8});
    AddModel(Shape::Box, {1, 0, 4});
    AddModel(Shape::Building, {0, 0, 30});
    AddModel(Shape::Humanoid, {0, 0, 6});  // its blob shadow is see-through
    batcher.Build(e, size);
    int boxGroups = 0;
    for (auto& g : batcher.Groups())
        if (g.mesh == SceneBatcher::kBox && g.texture == SceneBatcher::kWhite && !g.transparent && !g.items.empty()) {
            ++boxGroups;
            // Near to far, so hidden pixels fail the depth test early.
            for (size_t i = 1; i < g.items.size(); ++i)
                EXPECT_LE(glm::length(glm::vec3(g.items[i - 1].model[3])), glm::length(glm::vec3(g.items[i].model[3])));
        }
    EXPECT_EQ(boxGroups, 1);
    const auto& groups = batcher.Groups();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().texture, SceneBatcher::kWindows);
    bool seenTransparent = false;
    for (auto& g : groups) {
        if (g.items.empty()) continue;
        if (seenTransparent) {
            EXPECT_TRUE(g.transparent) << "a solid group after a see-through one";
        }
        seenTransparent = seenTransparent || g.transparent;
    }
    EXPECT_TRUE(seenTransparent);
}

TEST_F(Batching, APersonIsMadeOfJointedPartsAndStandsOnItsOrigin) {
    Camera();
    auto& m = AddModel(Shape::Humanoid, {0, 0, 6});
    m.size = {0.8f, 1.8f, 0.8f};
    batcher.Build(e, size);
    int parts = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (auto& g : batcher.Groups())
        if (!g.transparent)
            for (auto& it : g.items) {
                ++parts;
                lowest = std::min(lowest, it.model[3].y);
                highest = std::max(highest, it.model[3].y);
            }
    EXPECT_GE(parts, 10);  // head, torso, upper and lower limbs at the least
    EXPECT_GT(lowest, -0.05f);
    EXPECT_LT(highest, 1.85f);
    EXPECT_GT(highest, 1.4f);
}

TEST_F(Batching, EachNamedTextureGetsOneSlot) {
    Camera();
    AddModel(Shape::Box, {0, 0, 5}, "red suit");
    AddModel(Shape::Box, {1, 0, 5}, "red suit");
    AddModel(Shape::Box, {2, 0, 5}, "blue suit");
    batcher.Build(e, size);
    ASSERT_EQ(batcher.TextureCount(), 4);
    EXPECT_EQ(batcher.TextureName(2), "red suit");
    EXPECT_EQ(batcher.TextureName(3), "blue suit");
    int redItems = 0;
    for (auto& g : batcher.Groups())
        if (g.texture == 2) redItems += int(g.items.size());
    EXPECT_EQ(redItems, 2);
}

}  // namespace
#endif
