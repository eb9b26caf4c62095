/*
 * Checks how the command line is turned into Options: one long line of flags is parsed and its
 * fields read back, and a table of faulty lines must each be refused with a message. Each parse
 * starts from a new Options and an empty error text, so no result leaks into the next. The last
 * test ties the help and usage texts to a list of flags, which has to be extended by hand when a
 * flag is added.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, ReadsEveryFlag) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--windowed", "--data", "d", "--seed", "42", "--input", "in.txt", "--frames", "300",
                              "--trace", "t.jsonl", "--screenshot", "3:a.png", "--screenshot", "10:b:c.png",
                              "--room", "2", "--frame-stats"},
                             &o, &error))
        << error;
    EXPECT_EQ(o.screen, Options::Screen::Windowed);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.frames, 300u);
    EXPECT_EQ(o.traceFile, "t.jsonl");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].first, 10u);
    // The value is split at its first colon only, so "10:b:c.png" is frame 10 and a file name that
    // has a colon itself.
    EXPECT_EQ(o.screenshots[1].second, "b:c.png");
    EXPECT_EQ(o.room, 2);
    EXPECT_TRUE(o.frameStats);
}

TEST(Options, RejectsUnknownFlagsAndBadValues) {
    // Some lines fail on a single value, such as 99999999999, which is more than 32 bits hold.
    // Others have good values that do not go together: a screenshot at frame 11 can never be taken
    // in a run of 10 frames.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},           {"--frames"},           {"--frames", "0"},      {"--frames", "12x"},
        {"--seed", "-1"},      {"--seed", "99999999999"}, {"--screenshot", "x.png"}, {"--screenshot", "0:x.png"},
        {"--screenshot", "3:"}, {"--room", "5"},        {"--data", ""},         {"--headless", "--screenshot", "1:a.png"},
        {"--input", "a", "--record", "b"}, {"--headless", "--record", "b"},
        {"--windowed", "--frames", "10", "--screenshot", "11:late.png"},
        {"--frame-stats", "--input", "a"}, {"--frame-stats", "--frames", "10"},
        {"--headless", "--input", "a", "--frames", "10", "--frame-stats"},
    };
    for (const auto& args : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &o, &error)) << args[0] << " " << args.back();
        EXPECT_FALSE(error.empty());
    }
}

// Every flag the parser takes has its line in the help.
TEST(Options, HelpHasALineForEveryFlag) {
    const std::string help = kHelp;
    for (const char* flag : {"--windowed", "--fullscreen", "--data", "--seed", "--headless", "--input", "--record",
                             "--frames", "--trace", "--screenshot", "--room", "--view-mesh", "--frame-stats", "--help", "--version"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
        EXPECT_NE(std::string(kUsage).find(flag), std::string::npos) << flag;
    }
}

}  // namespace
