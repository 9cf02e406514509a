#include "platform/store/DataFolderLock.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// The process id the holder wrote into the lock file, for the message; empty when it cannot be read.
std::string HolderOf(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string text(buf, static_cast<size_t>(n));
    if (text.find_first_not_of("0123456789\n") != std::string::npos) return {};
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& dataDir, Outcome& outcome,
                                                     std::string& message) {
#ifdef __EMSCRIPTEN__
    (void)dataDir;
    (void)message;
    outcome = Outcome::Held;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
#else
    const std::filesystem::path file = dataDir / kFileName;
    // O_NOFOLLOW: a link planted under the name never leads the lock (and the pid written into it) elsewhere.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::Unusable;
        message = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            outcome = Outcome::Taken;
            std::string pid = HolderOf(fd);
            message = "another copy of Streak City" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                      " is using the data folder " + dataDir.string();
        } else {
            outcome = Outcome::Unusable;
            message = "cannot lock " + file.string() + ": " + std::strerror(err);
        }
        ::close(fd);
        return nullptr;
    }
    // Only the holder writes here, so the pid never tears for a reader that found the folder taken.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
    outcome = Outcome::Held;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
#endif
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
