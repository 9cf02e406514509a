#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// One copy of the game at a time writes a data folder: a copy holds an exclusive lock on `progress.lock` in
// it for as long as it runs. The operating system lets go of the lock when the process ends in any way (a
// kill included), so a crashed copy never keeps the next one out. The browser build has its own lock (the
// page's Web Lock); there this lock is always granted.
class DataFolderLock {
public:
    enum class Outcome {
        Held,      // this copy holds the folder
        Taken,     // another copy holds it: `message` names it
        Unusable,  // no lock can be made there (a read-only folder): nothing can be saved there either
    };
    // Takes the lock of `dataDir` (which must exist) without waiting. Held gives the lock; otherwise the
    // result is empty and `message` says why.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& dataDir, Outcome& outcome,
                                                std::string& message);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* kFileName = "progress.lock";

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
