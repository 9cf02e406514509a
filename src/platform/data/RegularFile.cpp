/*
 * Turns a path or standard input into bytes in memory, under a size limit. Read judges what the
 * name leads to, opens it, judges the open descriptor again and hands it to ReadAll, the loop it
 * shares with ReadStandardInput. A refusal comes back as a Found value with a reason, which
 * ReadOrThrow turns into an exception naming the file.
 */
#include "platform/data/RegularFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string TooBig(long long maxBytes) { return "it is larger than " + std::to_string(maxBytes) + " bytes"; }

// Reads an open descriptor to its end, at most one byte past the limit (to see a file grow past it).
RegularFile::Found ReadAll(int fd, long long maxBytes, std::string& bytes, std::string& reason) {
    bytes.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt the read before any data arrives; that is no error, so the read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = "read error: " + ErrnoText(errno);
            return RegularFile::Found::BadFile;
        }
        if (n == 0) return RegularFile::Found::Bytes;
        bytes.append(buf, static_cast<size_t>(n));
        // Checked after each chunk is appended: with a limit of 10, 10 bytes pass and 11 are
        // refused. What was gathered is then dropped, so a cut-off file is not taken for a whole
        // one.
        if (static_cast<long long>(bytes.size()) > maxBytes) {
            reason = TooBig(maxBytes);
            bytes.clear();
            return RegularFile::Found::BadFile;
        }
    }
}

}  // namespace

RegularFile::Found RegularFile::Read(const std::filesystem::path& file, long long maxBytes, std::string& bytes,
                                     std::string& reason) {
    bytes.clear();
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        // Only a missing name counts as Nothing; a link whose target is missing is NotAFile.
        if (errno == ENOENT) {
            reason = "it does not exist";
            return Found::Nothing;
        }
        reason = "cannot look at it: " + ErrnoText(errno);
        return Found::NotAFile;
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(file.c_str(), &target) != 0) {
            reason = "it is a link that leads nowhere usable: " + ErrnoText(errno);
            return Found::NotAFile;
        }
        if (!S_ISREG(target.st_mode)) {
            reason = std::string("it is a link to ") + KindOf(target.st_mode);
            return Found::NotAFile;
        }
        // From here st describes the target, so the size check measures the file and not the link.
        st = target;
    } else if (!S_ISREG(st.st_mode)) {
        reason = std::string("it is ") + KindOf(st.st_mode);
        return Found::NotAFile;
    }
    if (st.st_size > maxBytes) {
        reason = TooBig(maxBytes);
        return Found::BadFile;
    }
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open it: " + ErrnoText(errno);
        return Found::Closed;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        // The struct starts zeroed, so a zero mode means fstat failed and errno holds the cause.
        reason = opened.st_mode ? std::string("it became ") + KindOf(opened.st_mode) + " while being opened"
                                : "cannot look at it once open: " + ErrnoText(errno);
        ::close(fd);
        return Found::NotAFile;
    }
    Found found = ReadAll(fd, maxBytes, bytes, reason);
    ::close(fd);
    return found;
}

bool RegularFile::ReadStandardInput(long long maxBytes, std::string& bytes, std::string& reason) {
    // The kind of input is not checked here, and the descriptor is left open.
    return ReadAll(STDIN_FILENO, maxBytes, bytes, reason) == Found::Bytes;
}

std::string RegularFile::ReadOrThrow(const std::filesystem::path& file, long long maxBytes) {
    std::string bytes, reason;
    if (Read(file, maxBytes, bytes, reason) != Found::Bytes)
        throw std::runtime_error(file.string() + ": cannot be read (" + reason + ")");
    return bytes;
}

}  // namespace platform
