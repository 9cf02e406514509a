// Each scene loader reads prefabs from its own content directory, whichever loader was made last.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/data/SceneLoader.hpp"
#include "support/GameRun.hpp"

namespace {

namespace fs = std::filesystem;

// A content directory whose scene "Street" holds one instance of prefab "Lamp" tagged `tag`.
void WriteContent(const fs::path& dir, const std::string& tag) {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs" / "Lamp.json") << R"({"name": "Lamp", "tag": ")" << tag << R"("})";
    std::ofstream(dir / "scenes" / "Street.json") << R"({"objects": [{"prefab": "Lamp"}]})";
}

TEST(ContentDirectory, ALoaderReadsItsOwnPrefabsWhenAnotherWasMadeLater) {
    testing_support::TempDir tmp("content");
    WriteContent(tmp.path / "first", "First");
    WriteContent(tmp.path / "second", "Second");
    platform::Engine engine;
    platform::SceneLoader first(tmp.path / "first");
    platform::SceneLoader second(tmp.path / "second");
    auto scene = first.Build("Street", 0, first.Read("Street"));
    ASSERT_EQ(scene->Roots().size(), 1u);
    EXPECT_EQ(scene->Roots()[0]->tag, "First");
    auto copy = std::make_unique<platform::Scene>("Copy", 1);
    EXPECT_EQ(platform::SceneLoader::Instantiate(*scene->Roots()[0], *copy, {}, glm::quat(1, 0, 0, 0)).tag, "First");
}

}  // namespace
