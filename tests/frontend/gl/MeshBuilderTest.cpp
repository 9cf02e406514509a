// A model file made into one mesh: its materials' colours on the corners, and how each is shaded.
#ifdef STREAK_HAS_DESKTOP
#include "frontend/gl/MeshBuilder.hpp"

#include <gtest/gtest.h>

#include "platform/model/ModelFile.hpp"

namespace {

using frontend::MeshBuilder;
using frontend::MeshVertex;

// A triangle whose corners carry `color`, as the loader leaves them (the material's colour times the file's).
platform::ModelPart Triangle(int material, int skin = -1, glm::u8vec4 color = glm::u8vec4(255)) {
    platform::ModelPart p;
    p.material = material;
    p.skin = skin;
    for (int i = 0; i < 3; ++i) {
        p.vertices.push_back({glm::vec3(float(i), 0, 0)});
        p.vertices.back().color = color;
    }
    p.indices = {0, 1, 2};
    return p;
}

TEST(MeshFromModel, EachMaterialColoursItsCornersAndSaysHowTheyAreShaded) {
    platform::ModelFile f;
    f.materials = {{"Paint", {1, 1, 1, 1}, -1}, {"GlowLamp", {1, 0.9f, 0.6f, 1}, -1}, {"Stone", {0.5f, 0.4f, 0.3f, 1}, -1}};
    f.parts = {Triangle(0), Triangle(1, -1, {255, 204, 102, 255}), Triangle(2, -1, {102, 51, 0, 255}), Triangle(-1)};
    frontend::MeshData m = MeshBuilder::FromModel(f);
    ASSERT_EQ(m.vertices.size(), 12u);
    ASSERT_EQ(m.indices.size(), 12u);
    struct Case {
        size_t corner;
        glm::vec4 color;
    };
    const Case cases[] = {
        {0, {1, 1, 1, 0}},                            // paint: the scene's colour
        {3, {1, 0.8f, 0.4f, MeshVertex::kGlowing}},   // a lamp shines
        {6, {0.4f, 0.2f, 0.0f, MeshVertex::kFixed}},  // stone keeps its own colour
        {9, {1, 1, 1, MeshVertex::kFixed}},           // no material: white, its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.vertices[c.corner].color[k], c.color[k], 1e-3f);
    }
    // Each part's triangles index its own corners.
    EXPECT_EQ(m.indices[9], 9);
    EXPECT_EQ(m.indices[11], 11);
}

TEST(MeshFromModel, LeavesOutSkinnedPartsAndCornersThatAreNotThere) {
    platform::ModelFile f;
    platform::ModelPart bad = Triangle(-1);
    bad.indices = {0, 1, 7, 2, 1, 0, 0, 1};  // a corner past the end, and a triangle left unfinished
    f.parts = {Triangle(-1, 0), bad};
    frontend::MeshData m = MeshBuilder::FromModel(f);
    EXPECT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.indices, (std::vector<uint16_t>{2, 1, 0}));
}

TEST(MeshFromModel, AModelTooBigForOneMeshGivesNone) {
    platform::ModelFile f;
    platform::ModelPart p;
    p.vertices.resize(70000);
    p.indices = {0, 1, 2};
    f.parts = {p};
    EXPECT_TRUE(MeshBuilder::FromModel(f).vertices.empty());
}

}  // namespace
#endif
