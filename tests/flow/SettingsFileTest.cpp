/*
 * Runs a table of settings texts through SettingsFile::Read and compares the refusal with the one
 * expected. Each row is written to the same settings.json in a temporary directory, read back from
 * there, and judged by the exception text alone. No exception leaves the message empty, which is
 * how an accepted file is recognised.
 */
#include "flow/SettingsFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The settings are read as scene data is: the same kinds of refusal, each with the file and the location.
TEST(SettingsFile, BadSettingsAreRefusedWithLocationAndReason) {
    // An empty text stands for the shipped settings file. The expected text is looked for inside
    // the message, so a row may give just its beginning, as "scenes missing" does.
    struct Case {
        const char* name;
        std::string text;
        const char* expected;  // empty: accepted
    };
    // Valid by itself, so a row that appends one key can be refused for that key alone. Its length
    // matters too: with the opening brace it takes 38 bytes, the cap's key and punctuation reach
    // byte 66, and 1e400 ends at byte 71, the position one row expects.
    const std::string scenes = R"("scenes": ["Startup", "Menu", "Game"])";
    const Case cases[] = {
        {"the game's own settings", "", ""},
        {"a scene name that is a path", R"({"scenes": ["Startup", "../../etc/passwd"]})",
         "settings.json: /scenes/1: \"../../etc/passwd\" is not a scene name"},
        {"no scenes", R"({"scenes": []})", "settings.json: /scenes: the build list needs at least one scene"},
        {"scenes missing", R"({"gameRateUsLink": "https://example.com/"})", "settings.json: /scenes: the build list"},
        {"a cap written as text", "{" + scenes + R"(, "interstitialCapSeconds": "30"})",
         "settings.json: /interstitialCapSeconds: expected a number of seconds, found a string"},
        {"a negative cap", "{" + scenes + R"(, "interstitialCapSeconds": -1})",
         "settings.json: /interstitialCapSeconds: a number of seconds cannot be negative"},
        {"a number beyond a double", "{" + scenes + R"(, "interstitialCapSeconds": 1e400})",
         "settings.json: byte 71: number 1e400 is out of range"},
        {"a misspelt key", "{" + scenes + R"(, "interstitialCapSecs": 30})",
         "settings.json: /interstitialCapSecs: unknown field \"interstitialCapSecs\""},
        {"a link that is no web address", "{" + scenes + R"(, "privacyPolicyLink": "javascript:alert"})",
         "settings.json: /privacyPolicyLink: not a web address: not an http or https address"},
        {"a host with a path", "{" + scenes + R"(, "crossPromotionHost": "promo.example.com/x"})",
         "settings.json: /crossPromotionHost: \"promo.example.com/x\" is not a host name"},
        {"a host and port", "{" + scenes + R"(, "crossPromotionHost": "127.0.0.1:8080"})", ""},
        {"an object limit of 0", "{" + scenes + R"(, "maxSceneObjects": 0})",
         "settings.json: /maxSceneObjects: a count must be at least 1"},
        {"not an object", "[1, 2]", "settings.json: /: expected an object, found an array"},
    };
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("streak-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = dir / "settings.json";
        // The temporary stream in the else branch is destroyed at the end of its statement, so the
        // text is flushed and the file closed before Read opens it.
        if (c.text.empty()) fs::copy_file(fs::path(STREAK_DATA_DIR) / "settings.json", file, fs::copy_options::overwrite_existing);
        else std::ofstream(file) << c.text;
        // Declared inside the loop so that one row's refusal cannot carry over to the next.
        std::string message;
        try {
            game::SettingsFile::Read(file);
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (*c.expected == '\0') EXPECT_EQ(message, "");
        else EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    fs::remove_all(dir);
}
