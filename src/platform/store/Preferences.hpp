#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace platform {

// The persisted integer store: one JSON object of integer entries in `progress.json` in the data
// directory. Absent keys read 0. Every write goes to disk atomically (temporary file, flush, rename).
// Nothing here throws into the game: a failed save keeps the value in memory and is reported through `warn`.
class Preferences {
public:
    // Opens (or starts) the store in `dataDir`, creating the directory if needed. An unreadable file is moved
    // aside (never overwritten, never deleted) and the store starts empty; `warn` hears the warning naming the
    // moved-aside file. Without `warn`, warnings go to standard error.
    Preferences(std::filesystem::path dataDir, std::function<void(const std::string&)> warn = {});
    // A store that lives in memory only (tests, and a data directory that cannot be created).
    Preferences();

    int GetInt(const std::string& key) const;
    // Updates memory, then saves the whole store. On a memory-only store `onWrite` is still heard.
    void SetInt(const std::string& key, int value);
    const std::map<std::string, int>& All() const { return values_; }
    // The progress file; empty for a memory-only store, and also when an unreadable file could not be moved
    // out of the way (the store then keeps to memory rather than overwrite it).
    const std::filesystem::path& File() const { return file_; }

    // Heard after every successful write (the event log records it).
    std::function<void(const std::string& key, int value)> onWrite;
    // Test hook: called after the temporary file is written and flushed, before the rename.
    std::function<void()> beforeRename;

    // `$XDG_DATA_HOME/streak` when that is set to an absolute path, else `$HOME/.local/share/streak`.
    static std::filesystem::path DefaultDataDir();

    static constexpr const char* kFileName = "progress.json";

private:
    bool Save(std::string& reason);
    void Load();
    void Warn(const std::string& message) const;
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    std::function<void(const std::string&)> warn_;
};

}  // namespace platform
