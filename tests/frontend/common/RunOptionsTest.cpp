// The command line both frontends read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/RunOptions.hpp"

namespace {

using frontend::RunOptions;

// The outcome of one parse, kept together so that a test can check the result, the fields and the
// error text.
struct Parsed {
    bool ok;
    RunOptions options;
    std::string error;
};

Parsed Parse(std::vector<std::string> args) {
    // The parser gets its arguments as main does, with the program's name first, so the options
    // start at index 1.
    args.insert(args.begin(), "streak");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // parse is done.
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    p.ok = p.options.Parse(static_cast<int>(argv.size()), argv.data(), p.error);
    return p;
}

TEST(RunOptions, NoArgumentsOpenTheWindowWithTheDefaults) {
    Parsed p = Parse({});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.options.headless);
    EXPECT_TRUE(p.options.dataDir.empty());
    EXPECT_TRUE(p.options.contentDir.empty());
    // These are optional values: the test is that none was set, which a value of 0 would fail.
    EXPECT_FALSE(p.options.seed || p.options.frames || p.options.seconds || p.options.level);
    EXPECT_EQ(p.options.screenshotDir, ".");
    EXPECT_EQ(p.options.minimumLoadSeconds, 0.0);
}

TEST(RunOptions, EveryOptionLandsInItsField) {
    // The seed is the largest 64-bit unsigned number, which a signed or floating-point step on the
    // way would spoil.
    Parsed p = Parse({"--headless", "--script", "-", "--events", "out.jsonl", "--data-dir", "d", "--content-dir", "c",
                      "--scene", "Menu", "--level", "4", "--seed", "18446744073709551615", "--frames", "120",
                      "--seconds", "2.5", "--offline", "--slow-load", "0.25", "--fullscreen", "--screenshot-dir", "shots"});
    ASSERT_TRUE(p.ok) << p.error;
    const RunOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.events, "out.jsonl");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.contentDir, "c");
    EXPECT_EQ(o.scene, "Menu");
    EXPECT_EQ(o.level, 4);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_TRUE(o.offline);
    EXPECT_FALSE(o.online);
    EXPECT_EQ(o.minimumLoadSeconds, 0.25);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.screenshotDir, "shots");
    // Online is parsed on its own because it is refused together with --offline, which the long
    // command line above already has.
    EXPECT_TRUE(Parse({"--online"}).options.online);
    EXPECT_TRUE(Parse({"--help"}).options.help);
    EXPECT_TRUE(Parse({"-h"}).options.help);
}

TEST(RunOptions, NamesOrValuesThatDoNotFitAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An option at the end of the line "needs a value", while one followed by an empty or
    // unreadable text "needs a number" and quotes what it found. A word without dashes is refused
    // as an unknown option, not taken as a file or scene name.
    const Case cases[] = {
        {{"--window"}, "unknown option --window (try --help)"},
        {{"headless"}, "unknown option headless (try --help)"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--seed", "abc"}, "--seed needs a number, found \"abc\""},
        {{"--frames", ""}, "--frames needs a number, found \"\""},
        {{"--level", "99999999999"}, "--level needs a number, found \"99999999999\""},
        {{"--seconds", "soon"}, "--seconds needs a number, found \"soon\""},
        {{"--slow-load", "x"}, "--slow-load needs a number, found \"x\""},
        {{"--offline", "--online"}, "--offline and --online cannot both hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(RunOptions, UsageNamesEveryOption) {
    // Looks only for the names, so the wording of the help can change freely, but an option
    // dropped from it fails here.
    std::string usage = RunOptions::Usage();
    for (const char* name : {"--headless", "--script", "--events", "--data-dir", "--content-dir", "--scene", "--level",
                             "--seed", "--frames", "--seconds", "--offline", "--online", "--slow-load", "--fullscreen",
                             "--screenshot-dir", "--autoplay", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(RunOptions, NumbersAreTakenWholeOrRefused) {
    // The parser checks the form of a number, not its sense: a level of -3 is accepted here, so a
    // range check has to come from whoever uses the value. Exponents are fine for seconds, 1e-1
    // being 0.1.
    Parsed p = Parse({"--seed", "18446744073709551615", "--frames", "120", "--seconds", "2.5", "--level", "-3",
                      "--slow-load", "1e-1"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(*p.options.seed, 18446744073709551615ull);
    EXPECT_EQ(*p.options.frames, 120);
    EXPECT_EQ(*p.options.seconds, 2.5);
    EXPECT_EQ(*p.options.level, -3);
    EXPECT_DOUBLE_EQ(p.options.minimumLoadSeconds, 0.1);

    // Each of these could slip through a lenient conversion: "5abc" would read as 5, a seed of -1
    // could wrap round to the largest number, and level 4294967297, which is 2^32 + 1, would
    // become 1 if cut to 32 bits. Infinity and not-a-number are refused as well, and so is a
    // leading space.
    const std::vector<std::vector<std::string>> refused = {
        {"--frames", "1.5"}, {"--frames", "5abc"}, {"--seed", "-1"}, {"--seed", "0x10"}, {"--seconds", "2s"},
        {"--seconds", "inf"}, {"--seconds", "nan"}, {"--level", "4294967297"}, {"--level", ""}, {"--slow-load", " 1"},
        {"--frames"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(testing::PrintToString(args));
        Parsed r = Parse(args);
        EXPECT_FALSE(r.ok);
        // The message has to name the option at fault; its exact wording is left open, since the
        // last entry lacks a value altogether and the others have a bad one.
        EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    }
}

}  // namespace
