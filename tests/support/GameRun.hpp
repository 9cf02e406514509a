/*
 * Gives end-to-end tests a way to drive the game as a child process and inspect what it did.
 * RunGame writes the script into the data directory, runs the binary through the shell and waits
 * for it, then loads the exit status, the parsed events and the captured output into a GameRun.
 * Tests query that result afterwards, and ReadProgress reads the saved progress from the same
 * directory. The directory has to outlive those reads, so a TempDir must stay in scope until the
 * test is done with it.
 */
#pragma once
// Runs the real game binary headless and reads back its event log.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace testing_support {

struct GameRun {
    int status = -1;
    std::vector<nlohmann::json> events;
    std::string output;  // standard error and output of the run

    // Events of `type` (all when empty).
    std::vector<nlohmann::json> Of(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (type.empty() || e.value("type", "") == type) out.push_back(e);
        return out;
    }
    // Matches the whole text, unlike LoggedContaining, which accepts a substring.
    bool Logged(const std::string& text) const {
        for (auto& e : events)
            if (e.value("type", "") == "log" && e.value("text", "") == text) return true;
        return false;
    }
    int CountLogs(const std::string& text) const {
        int n = 0;
        for (auto& e : Of("log")) n += e.value("text", "") == text;
        return n;
    }
    // Every value written to preference `key`, in order.
    std::vector<int> PrefWrites(const std::string& key) const {
        std::vector<int> values;
        for (auto& e : Of("pref"))
            if (e["key"] == key) values.push_back(e["value"].get<int>());
        return values;
    }
    int AdCalls(const std::string& call) const {
        int n = 0;
        for (auto& e : Of("ad")) n += e.value("call", "") == call;
        return n;
    }
    bool LoggedContaining(const std::string& part) const {
        for (auto& e : events)
            if (e.value("type", "") == "log" && e.value("text", "").find(part) != std::string::npos) return true;
        return false;
    }
};

// A fresh temporary directory, removed with the object.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        // The process id keeps parallel test processes apart, and the random number separates
        // directories made with the same tag in one process.
        path = std::filesystem::temp_directory_path() /
               ("streak-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Inside single quotes the shell has no escape, so each quote closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `streak --headless --data-dir <dataDir> --events <file> --script <file> <extra...>` with `script`.
inline GameRun RunGame(const std::filesystem::path& dataDir, const std::string& script,
                       const std::vector<std::string>& extra = {}, const std::string& env = "",
                       const std::string& binary = STREAK_BINARY) {
    std::filesystem::create_directories(dataDir);
    auto scriptFile = dataDir / "script.txt";
    auto eventsFile = dataDir / "events.jsonl";
    auto outFile = dataDir / "output.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(scriptFile) << script;
    // `env` goes in unquoted so that the shell reads it as assignments in front of the command,
    // such as A=1 B=2.
    std::string cmd = env + " " + Quote(binary) + " --headless --data-dir " + Quote(dataDir.string()) +
                      " --events " + Quote(eventsFile.string()) + " --script " + Quote(scriptFile.string());
    for (auto& a : extra) cmd += " " + Quote(a);
    // Standard error is redirected after standard output so both reach the file, and the empty
    // input keeps the game from waiting on a terminal.
    cmd += " > " + Quote(outFile.string()) + " 2>&1 < /dev/null";
    GameRun run;
    int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream ev(eventsFile);
    std::string line;
    while (std::getline(ev, line))
        if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
    std::stringstream ss;
    ss << std::ifstream(outFile).rdbuf();
    run.output = ss.str();
    return run;
}

// A script kept under tests/e2e/scripts/.
inline std::string ReadTestScript(const std::string& name) {
    std::ifstream in(std::string(STREAK_TEST_DIR) + "/e2e/scripts/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A recorded script up to (not including) its first line that reads `line`, or the whole of it.
inline std::string ScriptBefore(const std::string& script, const std::string& line) {
    // The added newline lets the first line match too, and makes the match position equal the
    // line's start in `script`: for "a\nb\n" and "b" it is 2, leaving "a\n".
    const size_t at = ("\n" + script).find("\n" + line + "\n");
    return at == std::string::npos ? script : script.substr(0, at);
}

inline nlohmann::json ReadProgress(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / "progress.json");
    // Without a saved file the result is an empty object, not an error.
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in);
}

}  // namespace testing_support
