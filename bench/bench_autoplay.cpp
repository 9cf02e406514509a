// The built-in player's record: every level played by `streak --headless --autoplay` over seeds 1 to 20,
// several games at once. Prints, per level, the wins, the median time to win (seconds of the run, from the
// level's start) and the median health left at the win.
//
//   bench_autoplay [--levels 1-10] [--seeds 1-20] [--jobs 6]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct Game {
    int level = 0;
    unsigned seed = 0;
    bool won = false;
    double seconds = 0.0;
    double health = 0.0;
    std::string note;
};

void Play(Game& g, const std::filesystem::path& root) {
    const auto dir = root / ("L" + std::to_string(g.level) + "-S" + std::to_string(g.seed));
    std::filesystem::create_directories(dir);
    const auto events = dir / "events.jsonl";
    const std::string cmd = std::string(STREAK_BINARY) + " --headless --autoplay --seconds 600 --level " +
                            std::to_string(g.level) + " --seed " + std::to_string(g.seed) + " --data-dir '" +
                            dir.string() + "' --events '" + events.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) g.note = "exit status not 0";
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;
        if (e["type"] == "state") g.health = e.value("playerHealth", 0.0);
        if (e["type"] == "autoplay") {
            g.won = e["result"] == "won";
            g.seconds = e["time"].get<double>();
        }
    }
    std::filesystem::remove_all(dir);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

bool Range(const char* text, int& from, int& to) { return std::sscanf(text, "%d-%d", &from, &to) == 2 || (std::sscanf(text, "%d", &from) == 1 && (to = from, true)); }

}  // namespace

int main(int argc, char** argv) {
    int levelFrom = 1, levelTo = 10, seedFrom = 1, seedTo = 20, jobs = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--levels") Range(argv[i + 1], levelFrom, levelTo);
        else if (a == "--seeds") Range(argv[i + 1], seedFrom, seedTo);
        else if (a == "--jobs") jobs = std::max(1, std::atoi(argv[i + 1]));
    }
    std::vector<Game> games;
    for (int l = levelFrom; l <= levelTo; ++l)
        for (int s = seedFrom; s <= seedTo; ++s) {
            Game g;
            g.level = l;
            g.seed = unsigned(s);
            games.push_back(g);
        }
    const auto root = std::filesystem::temp_directory_path() / ("streak-autoplay-" + std::to_string(::getpid()));
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < games.size();) Play(games[i], root);
        });
    for (auto& t : pool) t.join();
    std::filesystem::remove_all(root);

    std::printf("| Level | Wins | Median time to win | Median health left | Lost on seeds |\n|---|---|---|---|---|\n");
    int allWins = 0;
    for (int l = levelFrom; l <= levelTo; ++l) {
        std::vector<double> times, health;
        std::string lost;
        int played = 0;
        for (auto& g : games)
            if (g.level == l) {
                ++played;
                if (g.won) times.push_back(g.seconds), health.push_back(g.health);
                else lost += (lost.empty() ? "" : ", ") + std::to_string(g.seed);
            }
        allWins += int(times.size());
        std::printf("| %d | %zu / %d | %.1f s | %.0f | %s |\n", l, times.size(), played, Median(times), Median(health),
                    lost.empty() ? "-" : lost.c_str());
    }
    std::printf("\n%d of %zu games won\n", allWins, games.size());
    return 0;
}
