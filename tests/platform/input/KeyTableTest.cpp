// The one key table: every key the help text and the scene data name is accepted by a script, recorded,
// played back to the same events, and reached from the window's keyboard and the browser's.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "frontend/common/RunOptions.hpp"
#include "platform/data/SceneLoader.hpp"
#include "platform/input/KeyTable.hpp"
#include "support/GameRun.hpp"
#ifdef STREAK_HAS_DESKTOP
#include "frontend/desktop/InputMapper.hpp"
#endif

namespace {

using platform::KeyTable;

// The keys of every KeyShortcut in the shipped scenes and prefabs.
void ShortcutKeys(const nlohmann::json& j, std::set<std::string>& keys) {
    // Searches every value of an object, a KeyShortcut's own members included, so a shortcut is
    // found however deep a prefab nests it. The set keeps one copy of a key that several scenes
    // use.
    if (j.is_object()) {
        if (j.value("type", "") == "KeyShortcut") keys.insert(j.value("key", ""));
        for (auto& [k, v] : j.items()) ShortcutKeys(v, keys);
    } else if (j.is_array()) {
        for (auto& v : j) ShortcutKeys(v, keys);
    }
}

std::set<std::string> NamedKeys() {
    std::set<std::string> keys;
    for (auto& f : std::filesystem::recursive_directory_iterator(STREAK_DATA_DIR))
        if (f.path().extension() == ".json") ShortcutKeys(platform::ReadJsonFile(f.path()), keys);
    return keys;
}

TEST(KeyTable, TheHelpAndTheSceneDataNameOnlyKeysOfTheTable) {
    const std::string usage = frontend::RunOptions::Usage();
    // The space in front keeps a name from matching the tail of a longer word. The name and what
    // it does must stand side by side; a key with an empty does is looked for by name alone.
    for (const auto& k : KeyTable::All())
        EXPECT_NE(usage.find(std::string(" ") + k.name + (*k.does ? std::string(" ") + k.does : "")), std::string::npos)
            << k.name;
    const std::set<std::string> named = NamedKeys();
    // Without this, a scan that found no shortcuts would let the loop below pass with nothing
    // checked.
    EXPECT_TRUE(named.count("E")) << "the car's shortcut";
    for (const std::string& k : named) EXPECT_TRUE(KeyTable::IsKey(k)) << k;
}

TEST(KeyTable, EveryKeyIsAcceptedByAScriptRecordedAndPlayedBackAlike) {
    testing_support::TempDir dir("keys");
    std::string script = "frames 2\npress Objective Next\nframes 2\n";
    // Each key goes in both ways, as a single key line and as a down and up pair, with frames
    // between so that each step has time to act before the next.
    for (const auto& k : KeyTable::All())
        script += std::string("key ") + k.name + "\nframes 3\ndown " + k.name + "\nframes 3\nup " + k.name + "\nframes 3\n";
    script += "state\n";
    const auto recording = dir.path / "session.txt";
    auto played = testing_support::RunGame(dir.path / "play", script, {"--level", "8", "--record", recording.string()});
    ASSERT_EQ(played.status, 0) << played.output;
    std::stringstream recorded;
    recorded << std::ifstream(recording).rdbuf();
    for (const auto& k : KeyTable::All()) {
        // The line breaks on both sides make this match a whole line, so a short name is not found
        // inside a longer one.
        EXPECT_NE(recorded.str().find(std::string("\nkey ") + k.name + "\n"), std::string::npos) << k.name;
        EXPECT_NE(recorded.str().find(std::string("\ndown ") + k.name + "\n"), std::string::npos) << k.name;
        EXPECT_NE(recorded.str().find(std::string("\nup ") + k.name + "\n"), std::string::npos) << k.name;
    }
    // The recording is itself the script here, on the same level, so equal event logs mean it
    // holds all that the first run's input did.
    auto replay = testing_support::RunGame(dir.path / "replay", recorded.str(), {"--level", "8"});
    ASSERT_EQ(replay.status, 0) << replay.output;
    std::stringstream a, b;
    a << std::ifstream(dir.path / "play" / "events.jsonl").rdbuf();
    b << std::ifstream(dir.path / "replay" / "events.jsonl").rdbuf();
    EXPECT_EQ(a.str(), b.str()) << recorded.str();

    // A name outside the table must stop the run with status 2 and be quoted in the output.
    auto refused = testing_support::RunGame(dir.path / "bad", "key Q\n", {"--level", "1"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("no key named \"Q\""), std::string::npos) << refused.output;
}

TEST(KeyTable, EveryKeyComesFromTheWindowsKeyboardAndTheBrowsers) {
    for (const auto& k : KeyTable::All()) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(KeyTable::FromWebCode(k.web), k.name);
#ifdef STREAK_HAS_DESKTOP
        EXPECT_EQ(frontend::InputMapper::KeyName(SDL_GetKeyFromName(k.sdl)), k.name);
        // Keys without a pad button are skipped: SDL answers an unknown button name with -1, which
        // the cast would turn into 255.
        if (*k.pad)
            EXPECT_EQ(frontend::InputMapper::ButtonName(Uint8(SDL_GameControllerGetButtonFromString(k.pad))), k.name);
#endif
    }
    EXPECT_EQ(KeyTable::FromWebCode("KeyQ"), "");
}

}  // namespace
