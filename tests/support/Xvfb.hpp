#pragma once
// A virtual X display (Xvfb) for a test suite's window runs, started on a free display number.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace testing_support {

// A virtual X display for the whole suite.
class Xvfb {
public:
    static Xvfb& Get() {
        static Xvfb x;
        return x;
    }
    bool Up() const { return pid_ > 0; }
    std::string Display() const { return ":" + std::to_string(number_); }
    const std::string& Why() const { return why_; }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    // Xvfb picks a free display number itself and writes it to a pipe (-displayfd), so that test processes
    // starting side by side never share or take each other's display.
    Xvfb() {
        const char* binary = "/usr/bin/Xvfb";
        if (access(binary, X_OK) != 0) {
            why_ = "Xvfb is not installed";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return;
        }
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {binary, "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, binary, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            why_ = "Xvfb could not be started";
            return;
        }
        // The number arrives once the server listens; end of file means it gave up.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty() || waitpid(pid, nullptr, WNOHANG) != 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            why_ = "Xvfb did not start a display";
            return;
        }
        pid_ = pid;
        number_ = std::stoi(number);
    }
    pid_t pid_ = -1;
    int number_ = 0;
    std::string why_;
};

}  // namespace testing_support
