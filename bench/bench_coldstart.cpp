// Cold start: for the window on the software renderer (under its own Xvfb), launch to the first frame on
// screen as the game itself reports it (the swap of its first frame; the process's exit is not counted),
// beside the least program that opens the same window and presents one cleared frame (window_floor), and the
// headless game's whole run of `--frames 1` (launch to exit). Each start is a fresh process; the game's and
// the floor's runs alternate, so that the machine's load falls on both. Printed: the median of the runs and
// their spread, and the game's start as a ratio to the floor's (the median, least and most of the runs'
// ratios, each run against the floor's run beside it).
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

// "median ms (least to most)".
std::string Spread(const std::vector<double>& v, double scale, const char* format = "%6.0f") {
    if (v.empty()) return "-";
    char m[32], lo[32], hi[32];
    std::snprintf(m, sizeof m, format, Median(v) * scale);
    std::snprintf(lo, sizeof lo, format, *std::min_element(v.begin(), v.end()) * scale);
    std::snprintf(hi, sizeof hi, format, *std::max_element(v.begin(), v.end()) * scale);
    return std::string(m) + "  (" + lo + " to " + hi + ")";
}

int failedRuns = 0;  // starts that did not end normally: the figures would not be cold starts of the game

double TimeRun(const std::string& cmd) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str()), ++failedRuns;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A run whose program reports its steps: `cmd` holds @LAUNCH@ where the launch time goes and writes its
// standard error to `log`. Each "start <step> <ms>" line adds to `steps`, in the order first seen. Returns
// the launch to the first frame on screen, s, or -1 when the run did not report it.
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
    if (firstFrame < 0) return -1.0;
    if (!steps.count("exit")) order.push_back("exit");
    steps["exit"].push_back(total * 1000.0 - firstFrame);
    return firstFrame / 1000.0;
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
    std::vector<double> headless, window, floor, ratios;
    std::vector<std::string> order, floorOrder;
    std::map<std::string, std::vector<double>> steps, floorSteps;
    int unreported = 0;
#ifdef STREAK_WINDOW_FLOOR
    const std::string floorBinary = STREAK_WINDOW_FLOOR;
#else
    const std::string floorBinary;
#endif
    for (int i = 0; i < runs; ++i) {
        headless.push_back(TimeRun("env" + game + " 2>/dev/null --headless"));
        if (display.pid <= 0) continue;
        const std::string windowed = "env -u WAYLAND_DISPLAY DISPLAY=" + display.name + " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy STREAK_START_TIMES=@LAUNCH@";
        double g = -1, f = -1;
        auto runGame = [&] { g = TimeStepsRun(windowed + game + " 2>'" + log + "'", log, order, steps); };
        auto runFloor = [&] {
            if (!floorBinary.empty()) f = TimeStepsRun(windowed + " '" + floorBinary + "' 2>'" + log + "'", log, floorOrder, floorSteps);
        };
        if (i % 2 == 0) runGame(), runFloor();
        else runFloor(), runGame();
        if (g < 0) ++unreported;
        else window.push_back(g);
        if (f > 0) floor.push_back(f);
        if (g > 0 && f > 0) ratios.push_back(g / f);
    }
    std::filesystem::remove_all(dir);
    std::printf("cold start, %d runs each: median (least to most)\n", runs);
    std::printf("  headless, launch to exit after the first frame     %s ms\n", Spread(headless, 1000.0).c_str());
    if (display.pid > 0) {
        std::printf("  window, software renderer, launch to the first frame on screen\n");
        std::printf("    the game                                       %s ms\n", Spread(window, 1000.0).c_str());
        std::printf("    the least window program (window_floor)        %s ms\n", Spread(floor, 1000.0).c_str());
        std::printf("    the game / the least program, run by run       %s\n", Spread(ratios, 1.0, "%6.2f").c_str());
    } else {
        std::printf("  window: no Xvfb, not measured\n");
    }
    if (withSteps && !order.empty()) {
        std::printf("where the window's start went (median ms of each step)\n");
        for (const std::string& step : order) std::printf("  %-26s %7.1f\n", step.c_str(), Median(steps[step]));
        std::printf("the least window program's (median ms)\n");
        for (const std::string& step : floorOrder) std::printf("  %-26s %7.1f\n", step.c_str(), Median(floorSteps[step]));
    }
    // What the figures claim, checked: every start ended normally, and every window start (the game's and the
    // least program's) reported its first frame.
    if (failedRuns) return 1;
    if (display.pid > 0 && (unreported || (!floorBinary.empty() && int(floor.size()) != runs))) {
        std::fprintf(stderr, "bench_coldstart: a window start did not report its first frame\n");
        return 1;
    }
    return 0;
}
