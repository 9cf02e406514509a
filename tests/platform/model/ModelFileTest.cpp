/*
 * Builds small binary glTF models in memory and checks how ModelFile reads them, poses them and
 * refuses broken ones. Glb grows a JSON document and a block of binary data side by side: Accessor
 * stores its data through View and returns the index by which the JSON refers to it. The buffer's
 * length can be declared only after the last accessor is in, which WithBuffer does before Bytes
 * wraps both halves in the container. The refusal cases start from the same arm that loads
 * correctly and change it by one edit, so the reason reported can be tied to that edit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/model/ModelFile.hpp"

using nlohmann::json;
using platform::ModelFile;

namespace {

// A binary glTF file put together by hand: a two-bone arm (a root and an elbow one metre up the Y axis)
// skinning one triangle, a plain static quad on a node moved 2 m along +X, a red material and a clip
// "Bend" that turns the elbow 90 degrees about Z in one second.
struct Glb {
    json doc;
    std::string bin;

    template <class T>
    int View(const std::vector<T>& data) {
        while (bin.size() % 4) bin.push_back('\0');
        // Taken after the padding, so the view starts on a multiple of four, as glTF needs for
        // floats. The arm's three indices end at byte 138, for example, so the quad's positions
        // start at 140.
        size_t at = bin.size();
        bin.append(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(T));
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", data.size() * sizeof(T)}});
        return int(doc["bufferViews"].size() - 1);
    }
    template <class T>
    int Accessor(const std::vector<T>& data, int componentType, const char* type, size_t count) {
        int view = View(data);
        // The count is in elements, not numbers: nine floats of VEC3 make 3. The caller gives it,
        // and nothing here compares it with the data.
        doc["accessors"].push_back({{"bufferView", view}, {"componentType", componentType}, {"type", type}, {"count", count}});
        return int(doc["accessors"].size() - 1);
    }

    static Glb Arm() {
        Glb g;
        g.doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}};
        // One vertex at the root and two at height 2, 1 m above the elbow. By the joints and
        // weights below, the first follows the root alone, the second the elbow alone and the
        // third both by half.
        std::vector<float> tri = {0, 0, 0, 0.2f, 2, 0, -0.2f, 2, 0};
        std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        std::vector<uint8_t> joints = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
        std::vector<uint16_t> indices = {0, 1, 2};
        // The order of the Accessor calls matters: the refusal cases pick accessors by number, 0
        // for these positions, 5 for the quad's positions, 6 for its indices and 7 for the inverse
        // bind matrices. A new accessor belongs after the last one.
        int pos = g.Accessor(tri, 5126, "VEC3", 3);
        int nrm = g.Accessor(normals, 5126, "VEC3", 3);
        int jnt = g.Accessor(joints, 5121, "VEC4", 3);
        int wgt = g.Accessor(weights, 5126, "VEC4", 3);
        int idx = g.Accessor(indices, 5123, "SCALAR", 3);
        std::vector<float> quad = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
        std::vector<uint16_t> quadIdx = {0, 1, 2, 0, 2, 3};
        int qpos = g.Accessor(quad, 5126, "VEC3", 4);
        int qidx = g.Accessor(quadIdx, 5123, "SCALAR", 6);
        // Inverse bind matrices: the root at the origin, the elbow 1 m up.
        glm::mat4 ib1 = glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0));
        // Room for two matrices of 16 floats, 64 bytes each. glm and glTF both store them column
        // by column, so they are copied as they are, in the order of the skin's joints.
        std::vector<float> ibm(32);
        glm::mat4 id(1.0f);
        std::memcpy(ibm.data(), &id[0][0], 64);
        std::memcpy(ibm.data() + 16, &ib1[0][0], 64);
        int ib = g.Accessor(ibm, 5126, "MAT4", 2);
        std::vector<float> times = {0, 1};
        // The sine and the cosine of 45 degrees. glTF writes a quaternion as x, y, z, w, so (0, 0,
        // s, s) is a turn of 90 degrees about Z, and (0, 0, 0, 1) is no turn.
        float s = std::sqrt(0.5f);
        std::vector<float> rots = {0, 0, 0, 1, 0, 0, s, s};
        int in = g.Accessor(times, 5126, "SCALAR", 2);
        int out = g.Accessor(rots, 5126, "VEC4", 2);
        g.doc["nodes"] = json::array({
            {{"name", "Root"}, {"children", {1}}},
            {{"name", "Elbow"}, {"translation", {0, 1, 0}}},
            {{"name", "Arm"}, {"mesh", 0}, {"skin", 0}},
            {{"name", "Quad"}, {"mesh", 1}, {"translation", {2, 0, 0}}},
        });
        // Elbow, node 1, is left out because a scene lists only its root nodes; it is reached as a
        // child of Root.
        g.doc["scenes"] = json::array({{{"nodes", {0, 2, 3}}}});
        g.doc["materials"] = json::array({{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}});
        // The quad has no normals, material or skin, so it shows what the reader fills in when
        // they are absent.
        g.doc["meshes"] = json::array({
            {{"name", "Arm"}, {"primitives", {{{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}}},
                                             {"indices", idx}, {"material", 0}}}}},
            {{"name", "Quad"}, {"primitives", {{{"attributes", {{"POSITION", qpos}}}, {"indices", qidx}}}}},
        });
        g.doc["skins"] = json::array({{{"name", "Rig"}, {"joints", {0, 1}}, {"inverseBindMatrices", ib}}});
        g.doc["animations"] = json::array({{{"name", "Bend"}, {"samplers", {{{"input", in}, {"output", out}}}},
                                            {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}}}});
        return g;
    }

    // Pads copies of both halves, so the model itself stays as it was. It adds no buffers entry,
    // which lets a test write its own first.
    std::string Bytes() const {
        // Each chunk must end on a multiple of four bytes. Spaces keep the JSON valid, while the
        // binary half is filled with zeros.
        std::string text = doc.dump();
        while (text.size() % 4) text.push_back(' ');
        std::string b = bin;
        while (b.size() % 4) b.push_back('\0');
        json d = doc;
        std::string out = "glTF";
        auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        // The length of the whole file: a 12-byte header, then 8 bytes of length and type before
        // each of the two padded chunks.
        u32(uint32_t(12 + 8 + text.size() + 8 + b.size()));
        u32(uint32_t(text.size()));
        u32(0x4E4F534Au);
        out += text;
        u32(uint32_t(b.size()));
        u32(0x004E4942u);
        out += b;
        return out;
    }
    // Call it once the last accessor is added, since data stored later would lie past the declared
    // length.
    std::string WithBuffer() {
        doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
        return Bytes();
    }
};

std::shared_ptr<ModelFile> Parse(const std::string& bytes, std::string& error) { return ModelFile::Parse(bytes, error); }

// Blends the bone matrices by the vertex's weights and moves the vertex by the result. The weights
// must add up to 1, and the palette needs an entry for each joint named, even one of weight 0.
glm::vec3 Skinned(const ModelFile& f, const std::vector<glm::mat4>& palette, const platform::ModelVertex& v) {
    glm::mat4 s(0.0f);
    for (int i = 0; i < 4; ++i) s += palette[v.joints[i]] * v.weights[i];
    return glm::vec3(s * glm::vec4(v.position, 1));
}

}  // namespace

TEST(ModelFile, ReadsPartsMaterialsSkinsAndClipsMirroredIntoTheGamesSpace) {
    std::string error;
    auto f = Parse(Glb::Arm().WithBuffer(), error);
    ASSERT_TRUE(f) << error;
    ASSERT_EQ(f->parts.size(), 2u);
    const platform::ModelPart& arm = f->parts[0];
    EXPECT_EQ(arm.skin, 0);
    EXPECT_EQ(f->materials[size_t(arm.material)].baseColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(arm.vertices[0].color, glm::u8vec4(255, 0, 0, 255)) << "the material's colour is in its vertices'";
    EXPECT_EQ(f->parts[1].vertices[0].color, glm::u8vec4(255)) << "no material, no colours: white";
    // glTF's +X is the game's -X; the winding is turned back so the triangle still faces its normal.
    EXPECT_FLOAT_EQ(arm.vertices[1].position.x, -0.2f);
    glm::vec3 a = arm.vertices[arm.indices[0]].position, b = arm.vertices[arm.indices[1]].position, c = arm.vertices[arm.indices[2]].position;
    // In the file the cross product's z is 0.2 * 2 + 2 * 0.2 = 0.8. Mirroring X alone would make
    // it -0.8, so the index order has to be reversed as well.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), glm::vec3(0, 0, 1)), 0.0f) << "counter-clockwise seen from its front";
    // The static quad stands where its node put it, mirrored.
    EXPECT_FLOAT_EQ(f->parts[1].vertices[1].position.x, -3.0f);
    EXPECT_EQ(f->parts[1].skin, -1);
    // The quad spans 2 to 3 along X in the file and so -3 to -2 here, past the arm's -0.2. The
    // bounds must therefore count the node's translation.
    EXPECT_EQ(f->boundsMin.x, -3.0f);
    ASSERT_EQ(f->clips.size(), 1u);
    EXPECT_EQ(f->clips[0].name, "Bend");
    EXPECT_FLOAT_EQ(f->clips[0].duration, 1.0f);
    EXPECT_EQ(f->nodes[size_t(f->FindNode("Elbow"))].parent, f->FindNode("Root")) << "parents come first";
    // With a parent ahead of its children, one forward pass over the nodes can work out their
    // global transforms.
    EXPECT_LT(f->FindNode("Root"), f->FindNode("Elbow"));
}

TEST(ModelFile, BindPoseGivesIdentityBonesAndAClipMovesOnlyWhatItsBonesCarry) {
    std::string error;
    auto f = Parse(Glb::Arm().WithBuffer(), error);
    ASSERT_TRUE(f) << error;
    std::vector<glm::mat4> palette;
    // At rest the elbow's transform lifts by 1 m and its inverse bind matrix lowers by 1 m, so the
    // two cancel to the identity.
    f->Palette(0, f->Globals(f->RestPose()), palette);
    ASSERT_EQ(palette.size(), 2u);
    for (const glm::mat4& m : palette)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(m[i][k], i == k ? 1.0f : 0.0f, 1e-5f);

    // Bent by the clip at its end: the root's vertex stays, the elbow's swings round the elbow (1 m up), the
    // shared one goes half way.
    std::vector<platform::NodePose> pose = f->RestPose();
    f->Sample(f->clips[0], 1.0f, pose);
    // Emptied so that no matrix of the rest pose can be mistaken for one of the bent pose.
    palette.clear();
    f->Palette(0, f->Globals(pose), palette);
    const auto& v = f->parts[0].vertices;
    EXPECT_NEAR(glm::distance(Skinned(*f, palette, v[0]), v[0].position), 0.0f, 1e-5f);
    glm::vec3 tip = Skinned(*f, palette, v[1]);
    // Mirrored, the tip is at (-0.2, 1) from the elbow and the turn runs the other way, taking it
    // to (1, 0.2), so y is 1.2. A turn left unmirrored would give 0.8.
    EXPECT_NEAR(tip.y, 1.0f + 0.2f, 1e-4f) << "the tip lies across, level with the elbow";
    EXPECT_NEAR(std::abs(tip.x), 1.0f, 1e-4f);
    // Half way through the clip, half the turn (45 degrees).
    pose = f->RestPose();
    f->Sample(f->clips[0], 0.5f, pose);
    // The elbow has no rotation at rest, so the angle of its pose is the clip's turn alone.
    EXPECT_NEAR(glm::degrees(glm::angle(pose[size_t(f->FindNode("Elbow"))].rotation)), 45.0f, 0.01f);
}

TEST(ModelFile, BadFilesAreRefusedWithTheReason) {
    using Edit = std::function<void(Glb&)>;
    struct Case {
        const char* name;
        Edit edit;
        std::string expected;
    };
    // Some edits work through the numbers in the data. With accessor 5 cut to 3 vertices, the
    // quad's index 3 has none to name. Accessor 6 used as clip times reads 0, 1, 2, 0, which falls
    // back. Cutting the joints to one also cuts accessor 7 to one matrix, so the vertices that
    // name joint 1 are what is left to refuse.
    const Case cases[] = {
        {"index past the vertices", [](Glb& g) { g.doc["accessors"][5]["count"] = 3; }, "index past its vertices"},
        {"accessor past its buffer", [](Glb& g) { g.doc["accessors"][0]["count"] = 3000; }, "reaches outside its buffer"},
        {"joint the skin lacks", [](Glb& g) { g.doc["skins"][0]["joints"] = {0}; g.doc["accessors"][7]["count"] = 1; },
         "names a joint its skin does not have"},
        {"skinned mesh without weights", [](Glb& g) { g.doc["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); },
         "is skinned but has no joints or weights"},
        {"nodes in a loop", [](Glb& g) { g.doc["nodes"][1]["children"] = {0}; g.doc["scenes"][0]["nodes"] = {2, 3}; },
         "loop"},
        {"node with two parents", [](Glb& g) { g.doc["nodes"][3]["children"] = {1}; }, "more than one parent"},
        {"too many joints", [](Glb& g) { g.doc["skins"][0]["joints"] = json(std::vector<int>(65, 0)); }, "more than 64 joints"},
        {"lines, not triangles", [](Glb& g) { g.doc["meshes"][1]["primitives"][0]["mode"] = 1; }, "is not made of triangles"},
        {"clip times that go back", [](Glb& g) { g.doc["animations"][0]["samplers"][0]["input"] = 6; },
         "times that go back"},
        {"external buffer", [](Glb& g) { g.doc["buffers"] = json::array({{{"byteLength", 4}, {"uri", "other.bin"}}}); }, ""},
        {"nested extras", [](Glb& g) {
             // glTF lets extras hold any JSON, so the depth of the nesting is the one thing wrong
             // with this document.
             json deep = json::array();
             for (int i = 0; i < 200; ++i) deep = json::array({deep});
             g.doc["extras"] = deep;
         }, "nested deeper than 64 levels"},
        {"nothing to draw", [](Glb& g) { g.doc["nodes"][2].erase("mesh"); g.doc["nodes"][3].erase("mesh"); }, "no mesh to draw"},
    };
    for (const Case& c : cases) {
        Glb g = Glb::Arm();
        // Set before the edit and not through WithBuffer, which would write over the buffer that
        // the external buffer case puts in.
        g.doc["buffers"] = json::array({{{"byteLength", g.bin.size()}}});
        c.edit(g);
        std::string error;
        EXPECT_FALSE(Parse(g.Bytes(), error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": got \"" << error << "\"";
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The container itself: cut short, a wrong version, a header that lies about the length.
    std::string good = Glb::Arm().WithBuffer(), error;
    // No bytes at all, a cut inside the 12-byte header, one inside the JSON chunk that starts at
    // byte 20, and one that loses the last 3 bytes of the binary chunk.
    for (size_t cut : {size_t(0), size_t(10), size_t(30), good.size() - 3}) {
        EXPECT_FALSE(Parse(good.substr(0, cut), error)) << "cut at " << cut;
    }
    std::string v1 = good;
    // The version follows the four letters of glTF, lowest byte first, so this turns 2 into 1.
    v1[4] = 1;
    EXPECT_FALSE(Parse(v1, error));
    EXPECT_NE(error.find("version 1"), std::string::npos) << error;
}

TEST(ModelFile, ReadRefusesWhatIsNotARegularFileOfBoundedSize) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("streak-model-" + std::to_string(::getpid()));
    // Makes the test's folder and, inside it, a directory with a model's file name, so the name
    // alone cannot get it read.
    fs::create_directories(dir / "folder.glb");
    std::string error;
    EXPECT_FALSE(ModelFile::Read(dir / "none.glb", error));
    EXPECT_EQ(error, "no such file");
    EXPECT_FALSE(ModelFile::Read(dir / "folder.glb", error));
    EXPECT_EQ(error, "not a regular file");
    {
        std::ofstream big(dir / "big.glb", std::ios::binary);
        // Seeking past the limit and writing one byte makes the file too large without writing out
        // its 8 MB. The block closes the stream, so the full size is on disk before Read looks.
        big.seekp(std::streamoff(ModelFile::kMaxBytes + 1));
        big.put('x');
    }
    EXPECT_FALSE(ModelFile::Read(dir / "big.glb", error));
    EXPECT_EQ(error, "larger than 8 MB");
    // The unnamed stream is closed at the end of this statement, so the file is complete when it
    // is read below.
    std::ofstream(dir / "arm.glb", std::ios::binary) << Glb::Arm().WithBuffer();
    EXPECT_TRUE(ModelFile::Read(dir / "arm.glb", error)) << error;
    // The checks above are EXPECT and not ASSERT, so a failed one still lets the test get here and
    // remove its folder.
    fs::remove_all(dir);
}
