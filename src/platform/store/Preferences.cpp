#include "platform/store/Preferences.hpp"

#include "platform/data/RegularFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <optional>
#include <vector>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Flushes a directory entry change (rename) to disk. Some file systems refuse fsync on a directory with
// EINVAL; there is nothing more to be done there, so that counts as done.
bool SyncDirectory(const fs::path& dir, std::string& reason) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open " + dir.string() + ": " + ErrnoText(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) reason = "cannot sync " + dir.string() + ": " + ErrnoText(errno);
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Whether `name` is a temporary file of a save whose process is gone (or is this process, which has no
// save under way while the store opens). A live process's temporary file is its save in progress.
bool IsStaleTemporary(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long long pid = std::stoll(digits);
    if (pid == ::getpid()) return true;
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// What the progress file holds: every entry that is an integer fitting 32 bits, and the keys of those that
// are not. Nullopt (with `reason`) when the file is not a JSON object at all.
struct Parsed {
    std::map<std::string, int> values;
    std::vector<std::string> bad;
};

std::optional<Parsed> Parse(const std::string& bytes, std::string& reason) {
    nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    Parsed parsed;
    for (const auto& [key, value] : doc.items()) {
        bool fits = false;
        if (value.is_number_unsigned()) {
            fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        } else if (value.is_number_integer()) {
            auto v = value.get<std::int64_t>();
            fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        }
        if (fits) parsed.values[key] = static_cast<int>(value.get<std::int64_t>());
        else parsed.bad.push_back(key);
    }
    return parsed;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// Renames `from` to `to` only if `to` does not exist. Returns 0, or the errno (EEXIST when taken).
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system cannot refuse a replace by itself: a hard link can, and then the old name goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // No hard links either (some removable media): check first, then rename.
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Puts a copy of the bytes of `file` beside it under a name that was free: a hard link where the file system
// has them, else a new file written and flushed. The original stays where it is.
int CopyNoReplace(const fs::path& file, const std::string& bytes, const fs::path& to) {
    if (::link(file.c_str(), to.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) err = errno;
    if (err) ::unlink(to.c_str());
    return err;
}

// Sets an unreadable progress file (or one with unreadable entries) aside as
// `progress.json.corrupt-<UTC stamp>[-n]`, never replacing a file: moved there, or with `keepOriginal`
// copied there while the original stays (to be replaced by a save of what could be read).
std::optional<fs::path> SetAside(const fs::path& file, const std::string& bytes, bool keepOriginal,
                                 std::string& reason) {
    const std::string base = file.filename().string() + ".corrupt-" + UtcStamp();
    for (int n = 0; n < 10000; ++n) {
        fs::path target = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
        int err = keepOriginal ? CopyNoReplace(file, bytes, target) : RenameNoReplace(file, target);
        if (err == 0) {
            std::string ignored;
            SyncDirectory(file.parent_path(), ignored);
            return target;
        }
        if (err != EEXIST) {
            reason = ErrnoText(err);
            return std::nullopt;
        }
    }
    reason = "no free name to move it to";
    return std::nullopt;
}

}  // namespace

Preferences::Preferences() = default;

Preferences::Preferences(fs::path dataDir, std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Warn("Could not create the data directory " + dataDir.string() + ": " + ec.message());
    file_ = dataDir / kFileName;
    RemoveStaleTemporaries();
    Load();
}

Preferences::~Preferences() { Commit(); }

void Preferences::RemoveStaleTemporaries() const {
    std::error_code ec;
    for (fs::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsStaleTemporary(name, kTempPrefix)) continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() == fs::file_type::directory) continue;
        if (::unlink(it->path().c_str()) != 0 && errno != ENOENT)
            Warn("Could not remove the stale temporary file " + it->path().string() + ": " + ErrnoText(errno));
    }
}

void Preferences::Load() {
    std::string reason, bytes;
    const RegularFile::Found found = RegularFile::Read(file_, kMaxFileBytes, bytes, reason);
    if (found == RegularFile::Found::Nothing) return;  // first run
    if (found == RegularFile::Found::NotAFile || found == RegularFile::Found::Closed) {
        // Not ours to move or to replace (a file without read permission may hold good progress): the
        // game plays on, and saves nothing over it.
        Warn("Could not read progress (" + reason + "); left " + file_.string() +
             " alone; progress is kept in memory only");
        file_.clear();
        return;
    }
    std::optional<Parsed> parsed;
    if (found == RegularFile::Found::Bytes) parsed = Parse(bytes, reason);
    if (parsed && parsed->bad.empty()) {
        values_ = std::move(parsed->values);
        return;
    }
    if (parsed) {
        // One bad entry costs that entry only: the file as it was is kept aside, the rest plays on and is
        // saved at once, so the next start reads it cleanly.
        std::string keys;
        for (const std::string& key : parsed->bad) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        const std::string what = (parsed->bad.size() == 1 ? "entry " : "entries ") + keys + " of " +
                                 file_.string() + (parsed->bad.size() == 1 ? " is" : " are") +
                                 " not a 32-bit integer";
        std::string copyReason;
        auto kept = SetAside(file_, bytes, /*keepOriginal=*/true, copyReason);
        if (!kept) {
            Warn("Could not read progress (" + what + ") and could not keep a copy of " + file_.string() + " (" +
                 copyReason + "); progress is kept in memory only");
            values_ = std::move(parsed->values);
            file_.clear();
            return;
        }
        values_ = std::move(parsed->values);
        Warn("Could not read progress (" + what + "); kept the file as it was in " + kept->string() +
             " and went on without " + (parsed->bad.size() == 1 ? "it" : "them"));
        dirty_ = true;
        Commit();
        return;
    }
    std::string moveReason;
    if (auto moved = SetAside(file_, bytes, /*keepOriginal=*/false, moveReason)) {
        Warn("Could not read progress (" + reason + "); moved it aside to " + moved->string() +
             " and started fresh");
        return;
    }
    // Saving now would replace the unreadable file, which is all that is left of the player's progress.
    Warn("Could not read progress (" + reason + ") and could not move " + file_.string() + " aside (" +
         moveReason + "); progress is kept in memory only");
    file_.clear();
}

int Preferences::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
    if (onWrite) onWrite(key, value);
}

void Preferences::Commit() {
    if (!dirty_) return;
    dirty_ = false;
    if (file_.empty()) return;
    std::string reason;
    bool saved = false;
    try {
        saved = Save(reason);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown error";
    }
    if (!saved) {
        Warn("Could not save progress: " + reason);
        return;
    }
    if (onCommit) onCommit();
}

bool Preferences::Save(std::string& reason) {
    const fs::path dir = file_.parent_path();
    const fs::path temp = dir / (std::string(kTempPrefix) + std::to_string(::getpid()));

    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string bytes = doc.dump(2) + "\n";

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create " + temp.string() + ": " + ErrnoText(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    if (!ok) reason = "cannot write " + temp.string() + ": " + ErrnoText(errno);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        reason = "cannot flush " + temp.string() + ": " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = "cannot close " + temp.string() + ": " + ErrnoText(errno);
    }
    if (ok && beforeRename) {
        try {
            beforeRename();
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    }
    if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
        ok = false;
        reason = "cannot replace " + file_.string() + ": " + ErrnoText(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!SyncDirectory(dir, reason)) return false;
    if (afterRename) afterRename();
    return true;
}

void Preferences::Warn(const std::string& message) const {
    if (warn_) {
        warn_(message);
    } else {
        std::cerr << message << '\n';
    }
}

fs::path Preferences::DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "streak";
    const char* home = std::getenv("HOME");
    std::string homeDir = home ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    return fs::path(homeDir) / ".local" / "share" / "streak";
}

}  // namespace platform
