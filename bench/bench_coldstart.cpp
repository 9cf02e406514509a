// Cold start: launch to the end of the first frame, for the headless game and for the window on the software
// renderer (under its own Xvfb), in the same run. Each start is a fresh process running `--frames 1`, so the
// figure also holds the process's exit; the median of the runs is printed.
//
// With --steps the window's runs also print where their start went: the game's own step times
// (STREAK_START_TIMES), medians over the runs, and what the process took after its first frame to exit.
//
// --game runs another build of the game (an older one, to compare in the same conditions). The program fails
// when a start does not end normally or a window start does not report its first frame.
//
//   bench_coldstart [--runs 15] [--steps] [--game path/to/streak]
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
#include <fstream>
#include <map>
#include <sstream>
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

int failedRuns = 0;  // starts that did not end normally: the figures would not be cold starts of the game

double TimeRun(const std::string& cmd) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str()), ++failedRuns;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A run whose game reports its steps: `cmd` holds @LAUNCH@ where the launch time goes and writes its
// standard error to `log`. Each "start <step> <ms>" line adds to `steps`, in the order first seen.
double TimeStepsRun(std::string cmd, const std::string& log, std::vector<std::string>& order,
                    std::map<std::string, std::vector<double>>& steps) {
    auto start = std::chrono::steady_clock::now();
    std::string ns = std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
    cmd.replace(cmd.find("@LAUNCH@"), 8, ns);
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str()), ++failedRuns;
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(log);
    std::string line, word, step;
    double ms = 0, firstFrame = -1;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        if (!(words >> word >> step >> ms) || word != "start") continue;
        if (!steps.count(step)) order.push_back(step);
        steps[step].push_back(ms);
        if (step == "first-frame") firstFrame = ms;
    }
    if (firstFrame >= 0) {
        if (!steps.count("exit")) order.push_back("exit");
        steps["exit"].push_back(total * 1000.0 - firstFrame);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    bool withSteps = false;
    std::string binary = STREAK_BINARY;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--game" && i + 1 < argc) binary = argv[i + 1];
        if (std::string(argv[i]) == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--steps") withSteps = true;
    }
    auto dir = std::filesystem::temp_directory_path() / ("streak-coldstart-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string game = " STREAK_CROSSPROMO_HOST=127.0.0.1:9 '" + binary + "' --data-dir '" +
                             dir.string() + "' --frames 1 >/dev/null";
    const std::string log = (dir / "steps.log").string();
    Display display;
    std::vector<double> headless, window;
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> steps;
    for (int i = 0; i < runs; ++i) {
        headless.push_back(TimeRun("env" + game + " 2>/dev/null --headless"));
        if (display.pid <= 0) continue;
        const std::string windowed = "env -u WAYLAND_DISPLAY DISPLAY=" + display.name + " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";
        if (withSteps) window.push_back(TimeStepsRun(windowed + " STREAK_START_TIMES=@LAUNCH@" + game + " 2>'" + log + "'", log, order, steps));
        else window.push_back(TimeRun(windowed + game + " 2>/dev/null"));
    }
    std::filesystem::remove_all(dir);
    std::printf("cold start, launch to the end of the first frame (median of %d)\n", runs);
    std::printf("  headless                    %6.0f ms\n", Median(headless) * 1000.0);
    if (display.pid > 0) std::printf("  window, software renderer   %6.0f ms\n", Median(window) * 1000.0);
    else std::printf("  window: no Xvfb, not measured\n");
    if (!order.empty()) std::printf("where the window's start went (median ms of each step)\n");
    for (const std::string& step : order) std::printf("  %-26s %7.1f\n", step.c_str(), Median(steps[step]));
    // What the figures claim, checked: every start ended normally, and the window's steps reach its first frame.
    if (failedRuns) return 1;
    if (withSteps && display.pid > 0 && steps["first-frame"].size() != window.size()) {
        std::fprintf(stderr, "bench_coldstart: a window start did not report its first frame\n");
        return 1;
    }
    return 0;
}
