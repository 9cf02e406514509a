#include <gtest/gtest.h>

#include "platform/store/DataFolderLock.hpp"
#include "support/GameRun.hpp"

using testing_support::RunGame;
using testing_support::TempDir;

// Two copies on one data folder would each save their own view of the progress over the other's (a look
// bought in one, lost to a rewarded video's save in the other). The second copy says so and ends before it
// has read or written anything; the first plays on.
TEST(SecondCopy, EndsAtOnceWithAClearMessageAndTouchesNoProgress) {
    TempDir dir("second-copy");
    const std::string progress = "{\n  \"Current Cash\": 600,\n  \"PlayFirst\": 1\n}\n";
    std::ofstream(dir.path / "progress.json") << progress;
    platform::DataFolderLock::Outcome outcome;
    std::string message;
    auto first = platform::DataFolderLock::Take(dir.path, outcome, message);  // the first copy, as far as the folder can tell
    ASSERT_NE(first, nullptr);

    auto second = RunGame(dir.path, "frames 2\npress Ok\nframes 30\n", {"--offline"});
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.output.find("Streak City is already running: another copy of Streak City (process " +
                                 std::to_string(::getpid()) + ") is using the data folder"),
              std::string::npos)
        << second.output;
    EXPECT_TRUE(second.Of("scene").empty());
    EXPECT_TRUE(second.Of("pref").empty());
    std::stringstream now;
    now << std::ifstream(dir.path / "progress.json").rdbuf();
    EXPECT_EQ(now.str(), progress);

    // Once the first copy has ended, the folder is free again.
    first.reset();
    auto later = RunGame(dir.path, "frames 2\n", {"--offline"});
    EXPECT_EQ(later.status, 0) << later.output;
    EXPECT_EQ(later.Of("scene").size(), 1u);
}
