/*
 * Checks scripted input from its text form to the answers a game loop gets from it. Script text is
 * parsed into a list of InputEvent sorted by frame, a CInputScript plays that list, and BeginFrame
 * applies a frame's events before keys and cursor are queried. The parsing tests pin the accepted
 * grammar, the number ranges and the wording of messages, which carry the file name and line. The
 * playback tests pin key bits and cursor arithmetic, and the last one closes the loop: a
 * recorder's output is parsed again as a script and must answer the same queries alike.
 */
#include "platform/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Parses text that is expected to be valid. A failed parse is reported but does not stop the test,
// so callers check the size of the result before indexing into it. The name "test.txt" only feeds
// the messages; no such file is opened.
std::vector<InputEvent> Parse(const std::string& text) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "test.txt", &events, &error)) << error;
    return events;
}

TEST(InputScript, ParsesEveryEventForm) {
    // Seven lines give five events, since the remark and the blank line give none. The frames are
    // written as 3, 2, 4, 5, 1, so the last line must come out first. 0x57, W and 87 are three
    // spellings of the same key code.
    auto events = Parse("# remark\n3 key 0x57 down\n\n2 key W up   # after\n4 button left down\n5 mouse -3 7\n1 key 87 down\n");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 1u);  // sorted by frame, stable
    EXPECT_EQ(events[0].vk, 0x57);
    EXPECT_EQ(events[1].frame, 2u);
    EXPECT_FALSE(events[1].down);
    // The left button has no code of its own kind: it arrives in vk like a key, so the same key
    // query can answer for it.
    EXPECT_EQ(events[3].vk, VK_LBUTTON);
    EXPECT_EQ(events[4].type, InputEvent::Type::Mouse);
    EXPECT_EQ(events[4].dx, -3);
    EXPECT_EQ(events[4].dy, 7);
}

TEST(InputScript, RejectsBadLinesNamingFileAndLine) {
    // The expected text is a fragment looked for anywhere in the message. The wording depends on
    // how far a line gets: "mouse 1" lacks a word and gets the general form, while "mouse a b" has
    // the right shape and gets the complaint about its numbers.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1 key W down\nx key W down\n", "test.txt:2: the frame number"},
        {"0 key W down\n", ":1: the frame number"},
        {"1 key WW down\n", "unknown key"},
        {"1 key W sideways\n", "expected down or up"},
        {"1 button right down\n", "only the left button"},
        {"1 mouse 1\n", "expected \"FRAME key"},
        {"1 mouse a b\n", "two whole numbers"},
        {"1 jump\n", "expected \"FRAME key"},
        {"1 focus maybe\n", "focus lost or gained"},
        {"1 pad wobble\n", "pad added or removed"},
        {"1 pad button z down\n", "unknown pad button \"z\""},
        {"1 pad button a pressed\n", "expected down or up"},
        {"1 pad axis tilt 5\n", "unknown pad axis"},
        {"1 pad axis leftx 32768\n", "from -32768 to 32767"},
        {"1 pad axis righttrigger -1\n", "from 0 to 32767"},
    };
    for (const Case& c : cases) {
        // Both outputs are fresh for each case, so a message left by an earlier one cannot satisfy
        // this check.
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "test.txt", &events, &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

// Every number of a line (frame, key, mouse motion, pad axis) goes through one reader: an optional
// minus sign, then decimal digits or 0x and hex digits, nothing else, and within the field's range.
TEST(InputScript, NumbersAreReadStrictlyInEveryField) {
    // Selects which member of the event is compared. A pad axis value is carried in dx, so the
    // axis rows use Dx as well.
    enum class Field { Frame, Key, Dx, Dy };
    // The rows sit on both sides of each limit, such as 254 and 255 for a key.
    // 18446744073709551617 is 2^64 + 1: a reader that wrapped at 64 bits would see 1 and accept it
    // as a frame. The rows with two minus signs catch a reader that strips one sign and hands the
    // rest to a routine that takes another. Rejected rows never have their value read.
    struct Case {
        const char* line;
        bool accepted;
        Field field;      // the number the line is about
        long long value;  // and its value, when accepted
    } cases[] = {
        {"5 key 0x1B down", true, Field::Frame, 5},
        {"--5 key 0x1B down", false, Field::Frame, 0},
        {"+5 key W down", false, Field::Frame, 0},
        {"-5 key W down", false, Field::Frame, 0},
        {"--9223372036854775808 key W down", false, Field::Frame, 0},
        {"9223372036854775807 key W down", false, Field::Frame, 0},
        {"18446744073709551617 key W down", false, Field::Frame, 0},
        {"2147483647 key W down", true, Field::Frame, 2147483647},
        {"2147483648 key W down", false, Field::Frame, 0},
        {"0x10 key W down", true, Field::Frame, 16},
        {"0x key W down", false, Field::Frame, 0},
        {"0x-5 key W down", false, Field::Frame, 0},
        {"5. key W down", false, Field::Frame, 0},
        {"1e3 key W down", false, Field::Frame, 0},
        {"1 key 0x1B down", true, Field::Key, 0x1B},
        {"1 key --27 down", false, Field::Key, 0},
        {"1 key 0x-1B down", false, Field::Key, 0},
        {"1 key 254 down", true, Field::Key, 254},
        {"1 key 255 down", false, Field::Key, 0},
        {"1 mouse -100000 0", true, Field::Dx, -100000},
        {"1 mouse --3 0", false, Field::Dx, 0},
        {"1 mouse 0x-5 0", false, Field::Dx, 0},
        {"1 mouse -0x-5 0", false, Field::Dx, 0},
        {"1 mouse -0x10 0", true, Field::Dx, -16},
        {"1 mouse --9223372036854775808 0", false, Field::Dx, 0},
        {"1 mouse -9223372036854775808 0", false, Field::Dx, 0},
        {"1 mouse 100001 0", false, Field::Dx, 0},
        {"1 mouse 3 -0x7", true, Field::Dy, -7},
        {"1 mouse 0 --3", false, Field::Dy, 0},
        {"1 mouse 0 -", false, Field::Dy, 0},
        {"1 pad axis leftx -32768", true, Field::Dx, -32768},
        {"1 pad axis leftx --5", false, Field::Dx, 0},
        {"1 pad axis leftx 0x-5", false, Field::Dx, 0},
        {"1 pad axis lefty --9223372036854775808", false, Field::Dx, 0},
        {"1 pad axis righttrigger -0", true, Field::Dx, 0},
        {"1 pad axis righttrigger 0x7FFF", true, Field::Dx, 32767},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> events;
        std::string error;
        const bool parsed = ParseInputScript(c.line, "test.txt", &events, &error);
        EXPECT_EQ(parsed, c.accepted) << c.line << " -> " << error;
        if (!parsed) {
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the message begins with the prefix.
            EXPECT_EQ(error.rfind("test.txt:1: ", 0), 0u) << c.line << " -> " << error;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << c.line;
        const InputEvent& e = events[0];
        // All fields are widened to long long, so the unsigned frame and the negative motions
        // compare with the table without a change of sign.
        const long long seen = c.field == Field::Frame ? static_cast<long long>(e.frame)
                               : c.field == Field::Key ? e.vk
                               : c.field == Field::Dx  ? e.dx
                                                       : e.dy;
        EXPECT_EQ(seen, c.value) << c.line;
    }
}

// No frame past the last one any run can reach: the message gives the bound.
TEST(InputScript, FramesPastTheLastARunCanReachAreRefused) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript("1 key W down\n9223372036854775807 key 0x1B down\n", "test.txt", &events, &error));
    EXPECT_NE(error.find("test.txt:2: "), std::string::npos) << error;
    // The message text and the constant are pinned separately: changing the bound means changing
    // both expectations.
    EXPECT_NE(error.find("2147483647"), std::string::npos) << error;
    EXPECT_EQ(kMaxFrame, 2147483647u);
}

// A file saved on any system gives the same events: LF, CR LF and a lone CR each end a line, and a
// byte-order mark before the first line is not part of it.
TEST(InputScript, EveryKindOfLineEndReadsTheSame) {
    const std::vector<InputEvent> expected = Parse("# walk\n3 key W down\n9 mouse -4 2\n12 key W up\n");
    ASSERT_EQ(expected.size(), 3u);
    // The variants use CR LF, lone CR, and mixtures behind a byte-order mark; the third has no
    // final line end. In the fourth, "\r\r" and "\n\r" each leave a blank line, which must give no
    // event. Its literal is split after the mark because the digit 3 would otherwise be read as
    // part of the hex escape.
    for (const char* text : {"# walk\r\n3 key W down\r\n9 mouse -4 2\r\n12 key W up\r\n",
                             "# walk\r3 key W down\r9 mouse -4 2\r12 key W up\r",
                             "\xEF\xBB\xBF# walk\n3 key W down\r9 mouse -4 2\r\n12 key W up",
                             "\xEF\xBB\xBF" "3 key W down\r\r9 mouse -4 2\n\r12 key W up\r\n"}) {
        const std::vector<InputEvent> events = Parse(text);
        ASSERT_EQ(events.size(), expected.size()) << text;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].frame, expected[i].frame) << text;
            EXPECT_EQ(events[i].type, expected[i].type) << text;
            EXPECT_EQ(events[i].vk, expected[i].vk) << text;
            EXPECT_EQ(events[i].down, expected[i].down) << text;
            EXPECT_EQ(events[i].dx, expected[i].dx) << text;
            EXPECT_EQ(events[i].dy, expected[i].dy) << text;
        }
    }
    // The line numbers count lone CRs as line ends too.
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript("1 key W down\r2 key W up\r3 jump\r", "test.txt", &events, &error));
    EXPECT_EQ(error.rfind("test.txt:3: ", 0), 0u) << error;
}

// File text quoted in a message cannot reach the terminal as control bytes, and a long word is cut.
TEST(InputScript, QuotedFileTextIsMasked) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"1 key \x1b[2J down\n", "\"?[2J\""},
        {"1 key W \x1b]0;x\x07\n", "\"?]0;x?\""},
        {"1 focus l\x7fst\n", "\"l?st\""},
        {"1 pad button \x9b" "1m down\n", "\"?1m\""},
        {"1 pad axis leftx 5\x01\n", "\"5?\""},
        {"1 key " + std::string(500, 'k') + " down\n", "..."},
    };
    for (const auto& c : cases) {
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "test.txt", &events, &error)) << c.text;
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        // The limit is below the 500 letters of the longest word, so quoting that word uncut would
        // fail here.
        EXPECT_LT(error.size(), 400u) << error;
        for (char ch : error) {
            // Plain char may be signed, which would make a byte such as 0x9b negative; the cast
            // keeps it at 155 for the range test. A line break inside the message fails too.
            const auto byte = static_cast<unsigned char>(ch);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "raw byte " << int(byte) << " in " << error;
        }
    }
}

TEST(InputScript, LoadsAFileAndNamesOneThatCannotBeRead) {
    const std::string dir = testing::TempDir() + "input_script_load";
    // A failed ASSERT below returns before the final clean-up, so leftovers of an earlier run are
    // cleared first.
    std::filesystem::remove_all(dir);
    // One call makes both the test's directory and, inside it, a folder named like a script.
    std::filesystem::create_directories(dir + "/folder.txt");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(dir + "/good.txt") << "2 key W down\n";
    std::ofstream(dir + "/bad.txt") << "2 key W down\n3 jump\n";
    const std::pair<std::string, std::string> failures[] = {
        {dir + "/missing.txt", dir + "/missing.txt: file not found"},
        {dir + "/folder.txt", dir + "/folder.txt: is a folder, not a file"},
        {dir + "/bad.txt", dir + "/bad.txt:2: expected \"FRAME key"},
    };
    for (const auto& [path, message] : failures) {
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(LoadInputScript(path, &events, &error)) << path;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(LoadInputScript(dir + "/good.txt", &events, &error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, 2u);
    std::filesystem::remove_all(dir);
}

TEST(InputScript, KeyStateFollowsTheAsyncContract) {
    CInputScript input(Parse("2 key W down\n4 key W up\n6 key W down\n6 key W up\n"));
    input.BeginFrame(1);
    EXPECT_EQ(input.GetKeyState('W'), 0);
    input.BeginFrame(2);
    // 0x8000 is the held bit and 1 the press bit. The cast compares the raw bits, as a set top bit
    // makes a signed 16-bit value negative.
    EXPECT_EQ(static_cast<uint16_t>(input.GetKeyState('W')), 0x8001u);  // held and newly pressed
    EXPECT_EQ(static_cast<uint16_t>(input.GetKeyState('W')), 0x8000u);  // the press is reported once
    input.BeginFrame(3);
    EXPECT_EQ(static_cast<uint16_t>(input.GetKeyState('W')), 0x8000u);
    input.BeginFrame(4);
    EXPECT_EQ(input.GetKeyState('W'), 0);
    input.BeginFrame(6);  // a tap inside one frame still counts once
    // Frame 6 applies both the press and the release, so the held bit is clear while the press
    // waits to be read: 1, then 0. Frame 5 is skipped without harm.
    EXPECT_EQ(input.GetKeyState('W'), 1);
    EXPECT_EQ(input.GetKeyState('W'), 0);
}

TEST(InputScript, MouseMovesTheCursorRelatively) {
    CInputScript input(Parse("2 mouse 10 -5\n2 mouse 1 1\n3 mouse 4 0\n"));
    int x = 0, y = 0;
    input.BeginFrame(1);
    input.GetCursorPos(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    input.BeginFrame(2);
    input.GetCursorPos(&x, &y);
    // Both motions of frame 2 add up from the starting point: 320 + 10 + 1 = 331 and 240 - 5 + 1 =
    // 236.
    EXPECT_EQ(x, 331);
    EXPECT_EQ(y, 236);
    // Later motion counts from the position set here, so frame 3 gives 320 + 4 = 324.
    input.SetCursorPos(320, 240);
    input.BeginFrame(3);
    input.GetCursorPos(&x, &y);
    EXPECT_EQ(x, 324);
    EXPECT_EQ(y, 240);
}

// A file may pile any number of the largest motions into one frame: the cursor stops at the ends
// of its range instead of overflowing, here or in the camera that subtracts the screen's centre.
TEST(InputScript, PiledUpMotionStopsAtTheEndsOfTheRange) {
    std::string text;
    // The sum is 30000 * 100000 = 3,000,000,000 each way, past what a 32-bit int holds.
    for (int i = 0; i < 30000; ++i) text += "1 mouse 100000 -100000\n";
    CInputScript input(Parse(text));
    input.BeginFrame(1);
    int x = 0, y = 0;
    input.GetCursorPos(&x, &y);
    EXPECT_EQ(x, kScriptCursorLimit);
    EXPECT_EQ(y, -kScriptCursorLimit);
}

// What the game sees through the recorder, it must see again when the recording is played back.
TEST(InputRecorder, PlaybackAnswersEveryQueryAsLive) {
    // Frame 3 releases and presses W again, so the order within a frame must survive recording;
    // frame 6 is a tap. Frames 4 and 8 are listed last and rely on the sort.
    const std::string live = "2 key W down\n3 key W up\n3 key W down\n5 key W up\n6 key 0x20 down\n6 key 0x20 up\n"
                             "7 button left down\n9 button left up\n4 mouse 5 -2\n8 mouse -1 0\n";
    const int keys[] = {'W', VK_SPACE, VK_LBUTTON};
    // Reading a key uses up its press bit, so both runs must ask the same questions in the same
    // order. Centring the cursor at frame 5 checks that motion at frame 8 replays relative to the
    // new position.
    auto run = [&](IInput& input) {
        std::ostringstream seen;
        for (uint64_t frame = 1; frame <= 10; ++frame) {
            input.BeginFrame(frame);
            for (int vk : keys) seen << input.GetKeyState(vk) << ' ';
            int x = 0, y = 0;
            input.GetCursorPos(&x, &y);
            seen << x << ',' << y << ';';
            if (frame == 5) input.SetCursorPos(320, 240);
        }
        return seen.str();
    };
    std::string path = ::testing::TempDir() + "recorded_input.txt";
    CInputScript liveInput(Parse(live));
    std::string error;
    // The recorder is given a pointer to liveInput, which is declared earlier and so outlives it.
    auto recorder = CInputRecorder::Create(&liveInput, path, &error);
    ASSERT_TRUE(recorder) << error;
    std::string liveSeen = run(*recorder);
    // The recorder is destroyed before its file is opened, so output written as late as its
    // destructor is not missed.
    recorder.reset();

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    CInputScript replay(Parse(text.str()));
    EXPECT_EQ(run(replay), liveSeen);
    std::remove(path.c_str());
}

}  // namespace
