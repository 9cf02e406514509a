// The game killed at every step of saving progress, through a rewarded video, a purchase, leaving the shop
// and a level won: whatever the moment, the progress file is whole and is the state before or after each
// change, never a purchase's cash without its look or a win's cash without its unlock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/GameRun.hpp"

using nlohmann::json;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Temporaries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("progress.json.tmp-", 0) == 0) names.push_back(e.path().filename());
    return names;
}

}  // namespace

TEST(Kill, AtEverySaveStepTheFileIsBeforeOrAfterEachChangeNeverBetween) {
    const json start = {{"PlayFirst", 1}, {"PersonalAds", 1}, {"Current Cash", 300}};
    // The states a player may find after a kill, in order: the start, the rewarded video's cash, the
    // purchase (cash and look together), the shop left, level 1 won (cash and unlock together).
    std::vector<json> states = {start};
    auto then = [&](json changes) {
        json next = states.back();
        next.update(changes);
        states.push_back(next);
    };
    then({{"Current Cash", 550}});
    then({{"Current Cash", 50}, {"Cars Unlocked", 2}});
    then({{"First Time", 2}, {"Current Car", 2}});  // the look gone on with, in the same save
    then({{"Current Cash", 150}, {"Levels Unlocked", 2}});

    const std::string script = "wait 1.2\npress Play\nframes 2\npress Next Car\npress Buy 2\nframes 2\n"
                               "rewarded complete\npress Watch\nframes 3\npress Buy 2\nframes 2\npress Next\n"
                               "frames 2\npress Level 1\nwait 22\n" +
                               testing_support::ReadTestScript("level1.txt") + "wait 5\n";

    int kills = 0, torn = 0;
    std::vector<size_t> seen;
    for (int step = 1; step <= 40; ++step) {
        SCOPED_TRACE("killed at save step " + std::to_string(step));
        TempDir dir("kill");
        std::ofstream(dir.path / "progress.json") << start.dump();
        auto run = RunGame(dir.path, script, {"--seed", "3"}, "STREAK_KILL_AT_SAVE_STEP=" + std::to_string(step));
        const bool killed = run.status == 128 + 9;  // the shell reports a SIGKILL so
        if (!killed) {
            // Past the last save step: the run went through, and ends in the last state.
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(testing_support::ReadProgress(dir.path), states.back());
            EXPECT_EQ(kills, 2 * int(states.size() - 1)) << "two steps for each change";
            break;
        }
        ++kills;
        const std::string text = ReadText(dir.path / "progress.json");
        json found = json::parse(text, nullptr, false);
        size_t at = std::find(states.begin(), states.end(), found) - states.begin();
        if (at == states.size()) {
            ++torn;
            ADD_FAILURE() << "a torn save: " << text;
            continue;
        }
        // Before a rename the file still holds the state before the change; after it, the change.
        EXPECT_EQ(at, size_t(step / 2)) << text;
        seen.push_back(at);

        // The next start clears the killed run's temporary file and goes on from what was saved.
        auto next = RunGame(dir.path, "frames 1\nstate\n");
        ASSERT_EQ(next.status, 0) << next.output;
        EXPECT_TRUE(Temporaries(dir.path).empty());
        ASSERT_EQ(next.Of("state").size(), 1u);
        EXPECT_EQ(next.Of("state")[0]["prefs"], found);
    }
    EXPECT_GE(kills, 8);
    EXPECT_EQ(torn, 0);
    std::printf("kills: %d, torn saves: %d\n", kills, torn);
    RecordProperty("kills", kills);
    RecordProperty("torn", torn);
}
