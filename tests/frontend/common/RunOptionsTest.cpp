#include "frontend/common/RunOptions.hpp"

#include <gtest/gtest.h>

#include <vector>

using frontend::RunOptions;

namespace {

bool Parse(std::vector<std::string> args, RunOptions& o, std::string& error) {
    args.insert(args.begin(), "streak");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return o.Parse(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(RunOptions, NumbersAreTakenWholeOrRefused) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--seed", "18446744073709551615", "--frames", "120", "--seconds", "2.5", "--level", "-3",
                       "--slow-load", "1e-1"},
                      o, error))
        << error;
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.level, -3);
    EXPECT_DOUBLE_EQ(o.minimumLoadSeconds, 0.1);

    const std::vector<std::vector<std::string>> refused = {
        {"--frames", "1.5"}, {"--frames", "5abc"}, {"--seed", "-1"}, {"--seed", "0x10"}, {"--seconds", "2s"},
        {"--seconds", "inf"}, {"--seconds", "nan"}, {"--level", "4294967297"}, {"--level", ""}, {"--slow-load", " 1"},
        {"--frames"},
    };
    for (const auto& args : refused) {
        RunOptions r;
        std::string why;
        EXPECT_FALSE(Parse(args, r, why)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(why.find(args[0]), std::string::npos) << why;
    }
}
