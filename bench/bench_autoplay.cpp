// The built-in player's record: every level played by `streak --headless --autoplay` over seeds 1 to 20,
// several games at once. Prints, per level, the wins, the least, median and most time to win (seconds of the
// run, from the level's start) and health left at the win, and how many different outcomes the seeds gave.
// With --policies it plays each of the given ways (full: the built-in player; stand: stand still pressing
// Punch and Kick; kite: only fireballs while backing away; snipe: fireballs from beyond notice; fast-kite: kite
// in high speed; rush: run to the goal in high speed) and prints one table of wins and median and most health
// left, a group of columns per way.
//
//   bench_autoplay [--levels 1-10] [--seeds 1-20] [--jobs 6] [--policies full,stand,kite,snipe,fast-kite,rush] [--check]
// --check (./test runs it on one seed) fails unless every game played to its end, won or lost.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct Game {
    int level = 0;
    unsigned seed = 0;
    std::string policy = "full";
    bool won = false;
    double seconds = 0.0;
    double health = 0.0;
    bool ended = false;  // the built-in player saw the level won or lost
    std::string note;
};

void Play(Game& g, const std::filesystem::path& root) {
    const auto dir = root / (g.policy + "-L" + std::to_string(g.level) + "-S" + std::to_string(g.seed));
    std::filesystem::create_directories(dir);
    const auto events = dir / "events.jsonl";
    const std::string cmd = std::string(STREAK_BINARY) + " --headless --autoplay --policy " + g.policy +
                            // a naive way that cannot win a level stands there until its countdown or this
                            (g.policy == "full" ? " --seconds 600" : " --seconds 200") + " --level " +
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
            g.ended = true;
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
    std::vector<std::string> policies;
    bool check = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--check") check = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--check") {
            --i;
            continue;
        }
        if (a == "--levels") Range(argv[i + 1], levelFrom, levelTo);
        else if (a == "--seeds") Range(argv[i + 1], seedFrom, seedTo);
        else if (a == "--jobs") jobs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--policies") {
            std::string list = argv[i + 1];
            for (size_t at = 0; at <= list.size();) {
                size_t comma = std::min(list.find(',', at), list.size());
                policies.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        }
    }
    const bool compare = !policies.empty();
    if (!compare) policies = {"full"};
    std::vector<Game> games;
    for (const std::string& p : policies)
        for (int l = levelFrom; l <= levelTo; ++l)
            for (int s = seedFrom; s <= seedTo; ++s) {
                Game g;
                g.level = l;
                g.seed = unsigned(s);
                g.policy = p;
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

    if (compare) {
        // Median and most health left over the games won ("-" when none was).
        std::printf("| Level |");
        for (auto& p : policies) std::printf(" %s: wins | median health | most health |", p.c_str());
        std::printf("\n|---|");
        for (size_t i = 0; i < policies.size(); ++i) std::printf("---|---|---|");
        std::printf("\n");
        for (int l = levelFrom; l <= levelTo; ++l) {
            std::printf("| %d |", l);
            for (auto& p : policies) {
                std::vector<double> health;
                int played = 0;
                for (auto& g : games)
                    if (g.level == l && g.policy == p) {
                        ++played;
                        if (g.won) health.push_back(g.health);
                    }
                if (health.empty()) std::printf(" 0 / %d | - | - |", played);
                else
                    std::printf(" %zu / %d | %.0f | %.0f |", health.size(), played, Median(health),
                                *std::max_element(health.begin(), health.end()));
            }
            std::printf("\n");
        }
        return 0;
    }
    // Time and health as least / median / most over the games won, and how many different outcomes (time and
    // health together) the seeds gave: 1 means every seed played the same game.
    std::printf("| Level | Wins | Time to win: least / median / most | Health left: least / median / most | "
                "Different outcomes | Lost on seeds |\n|---|---|---|---|---|---|\n");
    int allWins = 0;
    bool ended = true;
    for (int l = levelFrom; l <= levelTo; ++l) {
        std::vector<double> times, health;
        std::set<std::pair<double, double>> outcomes;
        std::string lost;
        int played = 0;
        for (auto& g : games)
            if (g.level == l) {
                ++played;
                ended = ended && g.note.empty() && g.ended;
                if (g.won) times.push_back(g.seconds), health.push_back(g.health), outcomes.insert({g.seconds, g.health});
                else lost += (lost.empty() ? "" : ", ") + std::to_string(g.seed);
            }
        allWins += int(times.size());
        auto span = [](const std::vector<double>& v, const char* format) {
            if (v.empty()) return std::string("-");
            char text[96];
            std::snprintf(text, sizeof text, format, *std::min_element(v.begin(), v.end()), Median(v),
                          *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        std::printf("| %d | %zu / %d | %s | %s | %zu | %s |\n", l, times.size(), played,
                    span(times, "%.1f / %.1f / %.1f s").c_str(), span(health, "%.0f / %.0f / %.0f").c_str(),
                    outcomes.size(), lost.empty() ? "-" : lost.c_str());
    }
    std::printf("\n%d of %zu games won\n", allWins, games.size());
    if (check && !ended) {
        std::fprintf(stderr, "bench_autoplay: a game did not play to its end (a won or lost level)\n");
        return 1;
    }
    return 0;
}
