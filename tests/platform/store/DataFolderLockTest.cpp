/*
 * Follows one lock through its life in a scratch folder: taken, refused while held, taken again
 * after release, then impossible to make. The calls share one outcome and one message, so each
 * check reads what the latest Take left there.
 */
#include "platform/store/DataFolderLock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
    const fs::path dir = fs::temp_directory_path() / ("streak-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    DataFolderLock::Outcome outcome;
    std::string message;
    auto first = DataFolderLock::Take(dir, outcome, message);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Held);

    // The same process asks twice, so the refusal is expected to name this very process id.
    auto second = DataFolderLock::Take(dir, outcome, message);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Taken);
    EXPECT_NE(message.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.string()), std::string::npos) << message;

    // The lock lasts as long as the returned pointer, so it must go before the next Take can
    // succeed.
    first.reset();
    auto third = DataFolderLock::Take(dir, outcome, message);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Held);

    // A folder where no lock can be made is said to be so, not taken for another copy's.
    third.reset();
    fs::remove(dir / DataFolderLock::kFileName);
    fs::create_symlink("/nonexistent/elsewhere", dir / DataFolderLock::kFileName);
    EXPECT_EQ(DataFolderLock::Take(dir, outcome, message), nullptr);
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Unusable);
    fs::remove_all(dir);
}
