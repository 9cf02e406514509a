#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Reads a whole file the game was pointed at (progress, scenes, prefabs, settings, scripts) without ever
// waiting on it or taking more than a limit: only a regular file, or a link to one, is read; it is opened
// without blocking (a FIFO swapped in under the name is never waited on) and looked at again once open;
// its size is checked before reading and again while reading, so a file that grows, or one backed by
// /dev/zero, stops at the limit.
class RegularFile {
public:
    enum class Found {
        Bytes,     // the whole file is in `bytes`
        Nothing,   // there is no file of that name
        BadFile,   // a regular file that cannot be used: too big, a read error
        Closed,    // a regular file that cannot be opened (no read permission): it may be fine, so leave it
        NotAFile,  // a FIFO, a device, a directory, a socket or a link to one: not to be touched
    };
    // Reads `file` into `bytes`; any result but Bytes leaves the reason in `reason` ("it is a FIFO",
    // "it is larger than 1048576 bytes", "cannot open it: Permission denied").
    static Found Read(const std::filesystem::path& file, long long maxBytes, std::string& bytes, std::string& reason);
    // Standard input read the same way: at most `maxBytes`.
    static bool ReadStandardInput(long long maxBytes, std::string& bytes, std::string& reason);
    // Reads `file` or throws std::runtime_error("<file>: <reason>") ("... does not exist" when absent).
    static std::string ReadOrThrow(const std::filesystem::path& file, long long maxBytes);
};

}  // namespace platform
