/*
 * Feeds argument lists to ParseOptions and checks both the options it fills in and the message it
 * leaves when it refuses. Every case starts with a fresh Options and an empty error string, so
 * nothing carries over between cases. Accepted lists are checked through the fields they set,
 * refused ones through the false result and the error text. The last test leaves the parser alone
 * and looks for the flags in the help and usage texts.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "platform/input_script.h"

namespace {

TEST(Options, ReadsEveryFlag) {
    Options o;
    std::string error;
    // The flags here must also be allowed together: both screenshots fall within the 300 frames,
    // and --frame-stats comes with --input as well as --frames, since it is refused below with
    // just one of them.
    ASSERT_TRUE(ParseOptions({"--windowed", "--data", "d", "--seed", "42", "--input", "in.txt", "--frames", "300",
                              "--trace", "t.jsonl", "--screenshot", "3:a.png", "--screenshot", "10:b:c.png",
                              "--room", "2", "--frame-stats", "--effects", "fast"},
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
    // Only the first colon separates the frame from the file name, so "10:b:c.png" gives frame 10
    // and "b:c.png".
    EXPECT_EQ(o.screenshots[1].second, "b:c.png");
    EXPECT_EQ(o.room, 2);
    EXPECT_TRUE(o.frameStats);
    EXPECT_EQ(o.effects, EffectsMode::Fast);
}

// Leaving the flag out is not the same as "auto": the first gives no value, the second an explicit
// Auto. When the flag is repeated, the last one wins.
TEST(Options, EffectsForOneRun) {
    const struct {
        std::vector<std::string> args;
        std::optional<EffectsMode> expected;
    } cases[] = {
        {{}, std::nullopt},
        {{"--effects", "full"}, EffectsMode::Full},
        {{"--effects", "auto"}, EffectsMode::Auto},
        {{"--effects", "full", "--effects", "fast"}, EffectsMode::Fast},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.args, &o, &error)) << error;
        EXPECT_EQ(o.effects, c.expected) << c.args.size();
    }
}

TEST(Options, RejectsUnknownFlagsAndBadValues) {
    // Besides malformed values, the list holds flags that are valid alone but refused together,
    // such as --input with --record, or a screenshot at frame 11 of a 10-frame run. Effect names
    // are case-sensitive, so "Full" is refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},           {"--frames"},           {"--frames", "0"},      {"--frames", "12x"},
        {"--seed", "-1"},      {"--seed", "99999999999"}, {"--screenshot", "x.png"}, {"--screenshot", "0:x.png"},
        {"--screenshot", "3:"}, {"--room", "5"},        {"--data", ""},         {"--headless", "--screenshot", "1:a.png"},
        {"--input", "a", "--record", "b"}, {"--headless", "--record", "b"},
        {"--windowed", "--frames", "10", "--screenshot", "11:late.png"},
        {"--frame-stats", "--input", "a"}, {"--frame-stats", "--frames", "10"},
        {"--headless", "--input", "a", "--frames", "10", "--frame-stats"},
        {"--effects"}, {"--effects", "half"}, {"--effects", "Full"}, {"--effects", ""},
    };
    for (const auto& args : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &o, &error)) << args[0] << " " << args.back();
        EXPECT_FALSE(error.empty());
    }
}

// No run can reach a frame past kMaxFrame: --frames and a screenshot's frame stop there, with a
// message that gives the bound, and the help says it.
TEST(Options, FramesStopAtTheLastFrameARunCanReach) {
    // The values sit on both sides of the bound, 2147483647, and around the 64-bit limit.
    // 18446744073709551616 is 2 to the 64th, one more than 64 bits can hold, and must be refused
    // rather than wrap round to 0.
    const struct {
        std::vector<std::string> args;
        bool accepted;
    } cases[] = {
        {{"--frames", "2147483647"}, true},
        {{"--frames", "2147483648"}, false},
        {{"--frames", "1000000000000000"}, false},
        {{"--frames", "18446744073709551615"}, false},
        {{"--frames", "18446744073709551616"}, false},
        {{"--frames", "-1"}, false},
        {{"--frame-stats", "--windowed", "--input", "a", "--frames", "1000000000000000"}, false},
        {{"--screenshot", "2147483647:a.png"}, true},
        {{"--screenshot", "2147483648:a.png"}, false},
        {{"--screenshot", "9223372036854775807:a.png"}, false},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        // Takes the last two arguments as the label, so each case needs at least two.
        const std::string shown = c.args[c.args.size() - 2] + " " + c.args.back();
        EXPECT_EQ(ParseOptions(c.args, &o, &error), c.accepted) << shown << " -> " << error;
        // Even -1 and numbers too large for 64 bits must get the message that states the bound.
        if (!c.accepted) EXPECT_NE(error.find("2147483647"), std::string::npos) << shown << " -> " << error;
    }
    EXPECT_EQ(kMaxFrame, 2147483647u);
    // Matches the spacing too, so realigning this column of the help text means changing the
    // string here.
    EXPECT_NE(std::string(kHelp).find("--frames N                 end after frame N (1 to 2147483647"),
              std::string::npos);
}

// A refused value is quoted masked: a flag cannot send control bytes to the terminal.
TEST(Options, QuotesRefusedValuesMasked) {
    // The bad bytes arrive by different routes: an unknown flag, a bad number, and a well-formed
    // screenshot refused only because frame 9 lies past --frames 5.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--\x1b[2J"}, {"--frames", "\x1b]0;x\x07"}, {"--seed", "1\x9b"},
                                               {"--room", "\r9"}, {"--screenshot", "\x1b:x.png"},
                                               {"--frames", "5", "--screenshot", "9:\x1b[2J.png"}}) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &o, &error)) << args.back();
        for (char ch : error) {
            // Plain char may be signed, and 0x9b would then be reported as -101 instead of 155.
            const auto byte = static_cast<unsigned char>(ch);
            // Only printable ASCII passes, from space to tilde, so a line break or a byte above
            // 0x7e in the message fails as well.
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "raw byte " << int(byte) << " in " << error;
        }
    }
}

// Every flag the parser takes has its line in the help.
TEST(Options, HelpHasALineForEveryFlag) {
    const std::string help = kHelp;
    // This list is kept by hand: a new flag is checked against the two texts only once it is added
    // here.
    for (const char* flag : {"--windowed", "--fullscreen", "--data", "--seed", "--headless", "--input", "--record",
                             "--frames", "--trace", "--screenshot", "--room", "--view-mesh", "--frame-stats", "--effects", "--help", "--version"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
        EXPECT_NE(std::string(kUsage).find(flag), std::string::npos) << flag;
    }
}

}  // namespace
