#include "platform/store/Preferences.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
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
    // Temporary files left by killed runs are not read, and go at the next start. No process can have the
    // first number; the second is a live process's save in progress and stays.
    WriteFile(dir / "progress.json.tmp-99999999", "{\"Levels Unlocked\": 9");
    WriteFile(dir / ("progress.json.tmp-" + std::to_string(getpid())), "{\"Levels Unlocked\": 8}");
    const std::string live = "progress.json.tmp-" + std::to_string(getppid());
    WriteFile(dir / live, "{}");
    WriteFile(dir / "progress.json.tmp-notes", "not ours");

    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("Levels Unlocked"), 4);
    EXPECT_EQ(prefs->GetInt("Current Cash"), 2147483647);
    EXPECT_EQ(prefs->GetInt("Debt"), -2147483647 - 1);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(nlohmann::json::parse(ReadFile(File())).is_object());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"progress.json", live, "progress.json.tmp-notes"}));
}

TEST_F(PreferencesTest, AFrameOfWritesReachesTheFileAsOneSave) {
    auto prefs = Open();
    prefs->SetInt("Current Cash", 500);
    prefs->Commit();
    int saves = 0;
    prefs->onCommit = [&] { ++saves; };
    std::vector<std::string> heard;
    prefs->onWrite = [&](const std::string& k, int) { heard.push_back(k); };

    // A purchase: the cash, then the unlock. Nothing reaches the disk until the commit, which takes both.
    prefs->SetInt("Current Cash", 200);
    prefs->SetInt("Cars Unlocked", 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Current Cash", "Cars Unlocked"}));  // heard as they happen
    EXPECT_TRUE(prefs->Uncommitted());
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), (nlohmann::json{{"Current Cash", 500}}));
    prefs->Commit();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), (nlohmann::json{{"Cars Unlocked", 2}, {"Current Cash", 200}}));

    prefs->Commit();  // nothing changed: no save
    EXPECT_EQ(saves, 1);

    // The store going away commits what is left.
    prefs->SetInt("Levels Unlocked", 3);
    prefs.reset();
    EXPECT_EQ(Open()->GetInt("Levels Unlocked"), 3);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PreferencesTest, WriteInterruptedBeforeRenameLeavesOldFileIntact) {
    auto prefs = Open();
    prefs->SetInt("Current Cash", 100);
    prefs->Commit();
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
    prefs->SetInt("Current Cash", 250);
    EXPECT_NO_THROW(prefs->Commit());
    EXPECT_TRUE(hookRan);
    EXPECT_FALSE(prefs->Uncommitted());
    EXPECT_EQ(prefs->GetInt("Current Cash"), 250);  // the game keeps playing with it
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Could not save progress: ", 0), 0u) << warnings[0];

    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File()))["Current Cash"], 100);
    prefs->beforeRename = nullptr;
    prefs.reset();
    EXPECT_EQ(Open()->GetInt("Current Cash"), 100);
}

TEST_F(PreferencesTest, FailedWriteKeepsValueInMemoryAndWarns) {
    auto prefs = Open();
    int heard = 0;
    prefs->onWrite = [&](const std::string&, int) { ++heard; };
    fs::remove_all(dir);  // the data directory vanishes under the game (unmounted card)
    prefs->SetInt("Cars Unlocked", 2);
    EXPECT_NO_THROW(prefs->Commit());
    EXPECT_EQ(prefs->GetInt("Cars Unlocked"), 2);
    EXPECT_EQ(heard, 1);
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
    prefs->Commit();
    EXPECT_EQ(Open()->GetInt("Levels Unlocked"), 2);
    EXPECT_EQ(ReadFile(dir / moved[0]), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFileTest,
    ::testing::Values(CorruptCase{"Garbage", std::string("\x89PNG\r\n\0\xff{", 9)},
                      CorruptCase{"Empty", ""},
                      CorruptCase{"Truncated", "{\"Current Cash\": 12"},
                      CorruptCase{"Array", "[1, 2, 3]"},
                      CorruptCase{"OverOneMiB", "{\"Current Cash\": 1" + std::string(1 << 20, ' ') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose entries are not all integers keeps those that are: the bad ones are left out (and kept in a
// copy of the file as it was), the warning names them, and what is left is saved at once.
TEST_F(PreferencesTest, ABadEntryCostsThatEntryOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> bad;
    };
    const std::string good = "\"Current Cash\": 300, \"Levels Unlocked\": 4, \"PlayFirst\": 1";
    const Case cases[] = {
        {"version as text", "{" + good + ", \"Version\": \"2.0\"}", {"Version"}},
        {"a whole number written as a float", "{\"Cars Unlocked\": 300.0, " + good + "}", {"Cars Unlocked"}},
        {"a boolean", "{" + good + ", \"PersonalAds\": true}", {"PersonalAds"}},
        {"past 32 bits, both ways", "{" + good + ", \"Big\": 2147483648, \"Small\": -2147483649}", {"Big", "Small"}},
        {"null, an array and an object", "{\"A\": null, " + good + ", \"B\": [1], \"C\": {\"x\": 1}}", {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        warnings.clear();
        WriteFile(File(), c.bytes);

        auto prefs = Open();
        EXPECT_EQ(prefs->GetInt("Current Cash"), 300);
        EXPECT_EQ(prefs->GetInt("Levels Unlocked"), 4);
        EXPECT_EQ(prefs->GetInt("PlayFirst"), 1);
        EXPECT_EQ(prefs->All().size(), 3u);
        ASSERT_EQ(warnings.size(), 1u);
        for (const std::string& key : c.bad) EXPECT_NE(warnings[0].find("\"" + key + "\""), std::string::npos) << warnings[0];

        auto kept = CorruptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadFile(dir / kept[0]), c.bytes);  // the file as it was, bad entries and all
        EXPECT_NE(warnings[0].find(kept[0]), std::string::npos) << warnings[0];
        // Already saved without them: the next start reads the file cleanly, even if nothing was written.
        prefs.reset();
        warnings.clear();
        auto again = Open();
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(again->All(), (std::map<std::string, int>{{"Current Cash", 300}, {"Levels Unlocked", 4}, {"PlayFirst", 1}}));
    }
}

// A good file the game may not read (no read permission) is not the game's to move: it stays where it is,
// and this run keeps progress in memory. Run as another user when the tests run as root, who reads anything.
TEST_F(PreferencesTest, AFileWithoutReadPermissionIsLeftInPlace) {
    fs::create_directories(dir);
    const std::string bytes = "{\"Current Cash\": 300}";
    WriteFile(File(), bytes);
    ASSERT_EQ(::chmod(File().c_str(), 0200), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
    // The child's exit status: 0 when it found what it should, else the number of the check that failed.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
        std::vector<std::string> heard;
        Preferences prefs(dir, [&](const std::string& m) { heard.push_back(m); });
        if (heard.size() != 1) ::_exit(1);
        if (heard[0].find("Permission denied") == std::string::npos || heard[0].find("in memory only") == std::string::npos) ::_exit(2);
        if (!prefs.File().empty() || !prefs.All().empty()) ::_exit(3);
        prefs.SetInt("Current Cash", 50);
        prefs.Commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(File()), bytes);  // neither moved nor written over
    EXPECT_TRUE(CorruptFiles().empty());
}

TEST_F(PreferencesTest, AFileOfExactlyOneMiBIsRead) {
    fs::create_directories(dir);
    std::string bytes = "{\"Current Cash\": 7}";
    bytes.insert(1, std::string(Preferences::kMaxFileBytes - bytes.size(), ' '));
    ASSERT_EQ(bytes.size(), size_t(1 << 20));
    WriteFile(File(), bytes);
    EXPECT_EQ(Open()->GetInt("Current Cash"), 7);
    EXPECT_TRUE(warnings.empty());
}

// Something that is not a regular file under the progress file's name is neither read nor waited on, nor
// moved, nor replaced: the game runs with progress in memory, and the thing stays as it was.
TEST_F(PreferencesTest, ANonRegularFileIsLeftAloneAndProgressStaysInMemory) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is a link to a character device"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "it is a directory"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere.json", p); }, "leads nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        warnings.clear();
        c.make(File());
        const auto kind = fs::symlink_status(File()).type();

        // A FIFO that nobody writes to would hold a blocking open forever: open it from a thread, and if
        // that has not come back in a while, write to the FIFO ourselves to let it go.
        auto opened = std::async(std::launch::async, [this] { return Open(); });
        if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the store hangs";
            int fd = ::open(File().c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        auto prefs = opened.get();
        EXPECT_TRUE(prefs->File().empty());
        EXPECT_TRUE(prefs->All().empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("in memory only"), std::string::npos) << warnings[0];

        prefs->SetInt("Current Cash", 100);
        prefs->Commit();
        EXPECT_EQ(prefs->GetInt("Current Cash"), 100);
        EXPECT_EQ(fs::symlink_status(File()).type(), kind);
        EXPECT_TRUE(CorruptFiles().empty());
        EXPECT_EQ(warnings.size(), 1u);
    }
}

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
