// Cold start: launch to the end of the first frame, for the headless game and for the window on the software
// renderer (under its own Xvfb), in the same run. Each start is a fresh process running `--frames 1`, so the
// figure also holds the process's exit; the median of the runs is printed.
//
//   bench_coldstart [--runs 15]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A virtual display of its own: Xvfb picks a free number and writes it to a pipe.
struct Display {
    pid_t pid = -1;
    std::string name;
    Display() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (rc == 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (rc != 0 || number.empty()) pid = -1;
        else name = ":" + number;
    }
    ~Display() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double TimeRun(const std::string& cmd) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    auto dir = std::filesystem::temp_directory_path() / ("streak-coldstart-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string common = std::string(" STREAK_CROSSPROMO_HOST=127.0.0.1:9 ") + STREAK_BINARY + " --data-dir '" +
                               dir.string() + "' --frames 1 >/dev/null 2>&1";
    Display display;
    std::vector<double> headless, window;
    for (int i = 0; i < runs; ++i) {
        headless.push_back(TimeRun("env" + common + " --headless"));
        if (display.pid > 0)
            window.push_back(TimeRun("env -u WAYLAND_DISPLAY DISPLAY=" + display.name +
                                     " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy" + common));
    }
    std::filesystem::remove_all(dir);
    std::printf("cold start, launch to the end of the first frame (median of %d)\n", runs);
    std::printf("  headless                    %6.0f ms\n", Median(headless) * 1000.0);
    if (display.pid > 0) std::printf("  window, software renderer   %6.0f ms\n", Median(window) * 1000.0);
    else std::printf("  window: no Xvfb, not measured\n");
    return 0;
}
