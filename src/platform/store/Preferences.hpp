#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/store/DataFolderLock.hpp"

namespace platform {

// The persisted integer store: one JSON object of integer entries in `progress.json` in the data
// directory. Absent keys read 0. Writes change memory and mark the store; `Commit` (the engine calls it at
// the end of every frame) takes every change since the last one to disk in one atomic write (temporary file,
// flush, rename), so a purchase's cash and its unlock arrive together or not at all. Nothing here throws
// into the game: a failed save keeps the values in memory and is reported through `warn`.
class Preferences {
public:
    // Opens (or starts) the store in `dataDir`, creating the directory if needed. Temporary files left by a
    // run that was killed mid-save are removed. Only a regular file of at most `kMaxFileBytes` is read. A file
    // whose entries are not all 32-bit integers keeps the ones that are: a copy of it as it was is set aside
    // and what could be read is saved at once, and `warn` names the keys left out. A file that is not JSON
    // (or too big) is moved aside (never overwritten, never deleted) and the store starts empty; `warn`
    // hears the warning naming the moved-aside file. A file that cannot be opened (no read permission) and
    // anything else under the name (a FIFO, a device, a directory, a link to one) is left alone and the store
    // keeps to memory. Without `warn`, warnings go to standard error.
    Preferences(std::filesystem::path dataDir, std::function<void(const std::string&)> warn = {});
    // A store that lives in memory only (tests, and a data directory that cannot be created).
    Preferences();
    // Commits what is still uncommitted: the process ending never loses the last frame's writes.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(const std::string& key) const;
    // Updates memory and marks the store changed; `onWrite` is heard at once, also on a memory-only store.
    void SetInt(const std::string& key, int value);
    // Saves the whole store in one atomic write when it changed since the last commit. A failed save warns
    // once; the values stay in memory and go to disk with the next commit that has changes.
    void Commit();
    bool Uncommitted() const { return dirty_; }
    const std::map<std::string, int>& All() const { return values_; }
    // The progress file; empty for a memory-only store, and also when an unreadable file could not be moved
    // out of the way (the store then keeps to memory rather than overwrite it).
    const std::filesystem::path& File() const { return file_; }

    // Keeps the data folder's lock for as long as the store lives (released after the last commit).
    void Hold(std::unique_ptr<DataFolderLock> lock) { lock_ = std::move(lock); }

    // Heard after every write (the event log records it).
    std::function<void(const std::string& key, int value)> onWrite;
    // Heard after every save that reached the file (the browser build copies the file to its storage then).
    std::function<void()> onCommit;
    // Test hooks around a save: after the temporary file is written and flushed, before the rename; and once
    // the new file is in place.
    std::function<void()> beforeRename;
    std::function<void()> afterRename;

    // `$XDG_DATA_HOME/streak` when that is set to an absolute path, else `$HOME/.local/share/streak`.
    static std::filesystem::path DefaultDataDir();

    static constexpr const char* kFileName = "progress.json";
    // Temporary files are named `progress.json.tmp-<process id>`.
    static constexpr const char* kTempPrefix = "progress.json.tmp-";
    // Real progress is a few hundred bytes; anything bigger than this is not read.
    static constexpr long long kMaxFileBytes = 1 << 20;

private:
    bool Save(std::string& reason);
    void Load();
    void RemoveStaleTemporaries() const;
    void Warn(const std::string& message) const;
    std::unique_ptr<DataFolderLock> lock_;  // first, so that it goes last
    std::filesystem::path file_;
    std::map<std::string, int> values_;
    std::function<void(const std::string&)> warn_;
    bool dirty_ = false;
};

}  // namespace platform
