#include "platform/store/Preferences.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using platform::Preferences;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Stamp(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "streak-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root / "data";
    }
    void TearDown() override { fs::remove_all(root); }

    std::unique_ptr<Preferences> Open() {
        return std::make_unique<Preferences>(dir, [this](const std::string& m) { warnings.push_back(m); });
    }
    fs::path File() const { return dir / "progress.json"; }
    // Names of the moved-aside files in the data directory.
    std::vector<std::string> CorruptFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (n.rfind("progress.json.corrupt-", 0) == 0) names.push_back(n);
        }
        return names;
    }

    fs::path root, dir;
    std::vector<std::string> warnings;
};

TEST_F(PreferencesTest, AbsentEntriesReadZero) {
    Preferences memory;
    EXPECT_EQ(memory.GetInt("Levels Unlocked"), 0);
    EXPECT_TRUE(memory.File().empty());
    int heard = 0;
    memory.onWrite = [&](const std::string&, int) { ++heard; };
    memory.SetInt("Current Cash", 300);
    EXPECT_EQ(memory.GetInt("Current Cash"), 300);
    EXPECT_EQ(heard, 1);

    auto prefs = Open();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(prefs->GetInt("PlayFirst"), 0);
    EXPECT_TRUE(prefs->All().empty());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PreferencesTest, WritesReadBackAfterReopen) {
    {
        auto prefs = Open();
        std::vector<std::pair<std::string, int>> heard;
        prefs->onWrite = [&](const std::string& k, int v) { heard.emplace_back(k, v); };
        prefs->SetInt("Levels Unlocked", 3);
        prefs->SetInt("Current Cash", 2147483647);
        prefs->SetInt("Debt", -2147483647 - 1);
        prefs->SetInt("Levels Unlocked", 4);
        ASSERT_EQ(heard.size(), 4u);
        EXPECT_EQ(heard.back(), std::make_pair(std::string("Levels Unlocked"), 4));
    }
    // A temp file left by a crash is not read.
    WriteFile(dir / "progress.json.tmp-99999", "{\"Levels Unlocked\": 9");

    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("Levels Unlocked"), 4);
    EXPECT_EQ(prefs->GetInt("Current Cash"), 2147483647);
    EXPECT_EQ(prefs->GetInt("Debt"), -2147483647 - 1);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(nlohmann::json::parse(ReadFile(File())).is_object());
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        EXPECT_TRUE(n == "progress.json" || n == "progress.json.tmp-99999") << n;
    }
}

TEST_F(PreferencesTest, WriteInterruptedBeforeRenameLeavesOldFileIntact) {
    auto prefs = Open();
    prefs->SetInt("Current Cash", 100);
    const std::string before = ReadFile(File());

    bool hookRan = false;
    prefs->beforeRename = [&] {
        hookRan = true;
        // The new contents are complete on disk, the old file is still in place.
        EXPECT_EQ(ReadFile(File()), before);
        bool sawTemp = false;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path() == File()) continue;
            sawTemp = true;
            EXPECT_EQ(nlohmann::json::parse(ReadFile(e.path()))["Current Cash"], 250);
        }
        EXPECT_TRUE(sawTemp);
        throw std::runtime_error("killed");
    };
    int heard = 0;
    prefs->onWrite = [&](const std::string&, int) { ++heard; };
    EXPECT_NO_THROW(prefs->SetInt("Current Cash", 250));
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(prefs->GetInt("Current Cash"), 250);  // the game keeps playing with it
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Could not save progress: ", 0), 0u) << warnings[0];

    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File()))["Current Cash"], 100);
    prefs.reset();
    EXPECT_EQ(Open()->GetInt("Current Cash"), 100);
}

TEST_F(PreferencesTest, FailedWriteKeepsValueInMemoryAndWarns) {
    auto prefs = Open();
    int heard = 0;
    prefs->onWrite = [&](const std::string&, int) { ++heard; };
    fs::remove_all(dir);  // the data directory vanishes under the game (unmounted card)
    EXPECT_NO_THROW(prefs->SetInt("Cars Unlocked", 2));
    EXPECT_EQ(prefs->GetInt("Cars Unlocked"), 2);
    EXPECT_EQ(heard, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Could not save progress: ", 0), 0u) << warnings[0];
}

struct CorruptCase {
    const char* name;
    std::string bytes;
};

class CorruptFileTest : public PreferencesTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsMovedAsideAndStoreStartsEmpty) {
    fs::create_directories(dir);
    WriteFile(File(), GetParam().bytes);

    auto prefs = Open();
    EXPECT_TRUE(prefs->All().empty());
    EXPECT_EQ(prefs->GetInt("Levels Unlocked"), 0);
    EXPECT_FALSE(fs::exists(File()));

    auto moved = CorruptFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(progress\.json\.corrupt-\d{8}T\d{6}Z)"))) << moved[0];
    EXPECT_EQ(ReadFile(dir / moved[0]), GetParam().bytes);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(moved[0]), std::string::npos) << warnings[0];

    // The game goes on from defaults and saves normally; the moved-aside file stays.
    prefs->SetInt("Levels Unlocked", 2);
    EXPECT_EQ(Open()->GetInt("Levels Unlocked"), 2);
    EXPECT_EQ(ReadFile(dir / moved[0]), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFileTest,
    ::testing::Values(CorruptCase{"Garbage", std::string("\x89PNG\r\n\0\xff{", 9)},
                      CorruptCase{"Empty", ""},
                      CorruptCase{"Truncated", "{\"Current Cash\": 12"},
                      CorruptCase{"Array", "[1, 2, 3]"},
                      CorruptCase{"StringValue", "{\"Current Cash\": \"500\"}"},
                      CorruptCase{"FloatValue", "{\"Current Cash\": 500.0}"},
                      CorruptCase{"BoolValue", "{\"PlayFirst\": true}"},
                      CorruptCase{"TooLarge", "{\"Current Cash\": 2147483648}"},
                      CorruptCase{"TooSmall", "{\"Current Cash\": -2147483649}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, CorruptStartsNeverOverwriteEarlierMovedAsideFiles) {
    fs::create_directories(dir);
    // Someone else's file already holds the names of this second and the next ones.
    std::time_t now = std::time(nullptr);
    std::vector<fs::path> decoys;
    for (int s = 0; s < 3; ++s) {
        decoys.push_back(dir / ("progress.json.corrupt-" + Stamp(now + s)));
        WriteFile(decoys.back(), "decoy");
    }
    std::vector<std::string> originals = {"first", "second", "third"};
    for (const auto& bytes : originals) {
        WriteFile(File(), bytes);
        Open();
    }

    EXPECT_EQ(warnings.size(), 3u);
    for (const auto& d : decoys) EXPECT_EQ(ReadFile(d), "decoy");
    std::vector<std::string> found;
    for (const auto& name : CorruptFiles()) {
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(progress\.json\.corrupt-\d{8}T\d{6}Z(-\d+)?)"))) << name;
        std::string bytes = ReadFile(dir / name);
        if (bytes != "decoy") found.push_back(bytes);
    }
    std::sort(found.begin(), found.end());
    std::sort(originals.begin(), originals.end());
    EXPECT_EQ(found, originals);
}

TEST(PreferencesDefaultDir, FollowsXdgDataHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/streak"},
        {"", "/home/player/.local/share/streak"},
        {std::nullopt, "/home/player/.local/share/streak"},
        {"relative/dir", "/home/player/.local/share/streak"},  // not absolute: ignored
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1); else unsetenv(name);
    };
    const auto oldXdg = saved("XDG_DATA_HOME"), oldHome = saved("HOME");
    setenv("HOME", "/home/player", 1);
    for (const auto& c : cases) {
        restore("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Preferences::DefaultDataDir(), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

}  // namespace
