#include "app/progress.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "field/field_manager.h"
#include "headless_game.h"
#include "platform/file_read.h"
#include "platform/input_script.h"
#include "resource/data_folder.h"
#include "unit/scratch_files.h"

namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name) { return ScratchFolder("progress_" + name); }

// The names in `dir` that start with `stem` + ".broken-".
std::vector<std::string> KeptAside(const std::string& dir, const std::string& stem) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(stem + ".broken-", 0) == 0) names.push_back(entry.path().string());
    return names;
}

Progress Sample() {
    Progress p;
    p.roomReached = 3;
    p.timeInRoom[0] = 5000;
    p.timeInRoom[1] = 2268;
    p.timeInRoom[3] = 17;
    p.bestRoom[0] = 1287;
    p.bestRoom[1] = 2100;
    p.bestGame = 123456;
    return p;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { CProgress::Instance().Reset(); }
    void TearDown() override { CProgress::Instance().Reset(); }
};

TEST(ProgressFormat, FramesReadAsMinutesSecondsHundredths) {
    const struct {
        int64_t frames;
        const char* shown;
    } cases[] = {
        {0, "0:00.00"},     {1, "0:00.01"},     {59, "0:00.98"},      {60, "0:01.00"},   {1404, "0:23.40"},
        {3599, "0:59.98"},  {3600, "1:00.00"},  {36059, "10:00.98"}, {216000, "60:00.00"}, {-5, "0:00.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFrames(c.frames), c.shown) << c.frames;
}

// What the game writes reads back the same, and so does the same file after a player's editor
// changed its line ends, added a byte-order mark, remarks and spacing.
TEST(ProgressFormat, WrittenFileReadsBack) {
    const Progress p = Sample();
    const std::string text = FormatProgress(p);
    EXPECT_NE(text.find("best-0 = 1287    # best time in the laboratory: 0:21.45"), std::string::npos) << text;
    ParsedProgress back = ParseProgress(text, "p.ini");
    EXPECT_TRUE(back.readable);
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.values, p);

    const std::string edited =
        "\xEF\xBB\xBF# mine\r\n  version=1\r\n\r\nroom =3 # there\rtime-0\t= 5000\ntime-1 = 2268\ntime-3 = 17\n"
        "best-0 = 1287\nbest-1 = 2100\nbest-2 = none\nbest-game = 123456";
    back = ParseProgress(edited, "p.ini");
    EXPECT_TRUE(back.readable) << back.problem;
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.values, p);

    // The version alone: a player with no progress yet.
    back = ParseProgress("version = 1\n", "p.ini");
    EXPECT_TRUE(back.readable);
    EXPECT_EQ(back.values, Progress());
}

// Bad lines among good ones: every good value holds, the first bad line is named with the count
// of the others. Not one good value, or no version this game reads: nothing holds.
TEST(ProgressFormat, BadLines) {
    const struct {
        const char* text;
        bool readable;
        const char* problem;
    } cases[] = {
        {"version = 1\nroom = 3\nbest-2 = 900\nbest-3 = -5\n", true, "p.ini:4: best-3 is none or a count of frames from 1 to"},
        {"version = 1\nroom = 9\nbest-2 = 900\n", true, "p.ini:2: room is a whole number from 0 to 4, not \"9\""},
        {"version = 1\nbest-2 = 900\nbest-2 = 800\n", true, "p.ini:3: best-2 is given twice; the first line holds"},
        {"version = 1\nbest-2 = 900\nspeed = 3\ntime-7 = 1\n", true,
         "p.ini:3: unknown name \"speed\" (and 1 more lines that cannot be read)"},
        {"version = 1\nbest-2 = 900\nbest-0 = 0\n", true, "p.ini:3: best-0 is none or a count"},
        {"version = 1\nbest-2 = 900\ntime-1 = 99999999999999999999\n", true, "p.ini:3: time-1 is a count of frames"},
        {"version = 1\nbest-2 = 900\n\x1b[2J junk\n", true, "p.ini:3: expected \"name = value\", not \"?[2J junk\""},
        {"version = 1\nroom = nine\nbest-1 = soon\n", false, "p.ini:2: room is a whole number"},
        {"version = 2\nbest-2 = 900\n", false, "p.ini:1: version \"2\" is not one this game reads (it reads version 1)"},
        {"best-2 = 900\n", false, "p.ini: has no \"version = 1\" line; it is not a progress file this game can read"},
        {"", false, "p.ini: is empty; it is not a progress file this game can read"},
        {"\x89PNG\r\n\x1a\n\x00\x00", false, "p.ini: has no \"version = 1\" line"},
    };
    for (const auto& c : cases) {
        const ParsedProgress parsed = ParseProgress(c.text, "p.ini");
        EXPECT_EQ(parsed.readable, c.readable) << c.text;
        EXPECT_EQ(parsed.problem.rfind(c.problem, 0), 0u) << c.text << "\n gave: " << parsed.problem;
        for (char ch : parsed.problem) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << parsed.problem;
        if (c.readable) {
            EXPECT_EQ(parsed.values.bestRoom[2], std::optional<int64_t>(900)) << c.text;
        } else {
            EXPECT_EQ(parsed.values, Progress()) << c.text;
        }
    }
    EXPECT_EQ(ParseProgress("version = 1\nroom = 3\nbest-2 = 900\nbest-3 = -5\n", "p.ini").values.roomReached, 3);
    const std::string longLine = "version = 1\nbest-2 = 900\n# " + std::string(kMaxTextLine, 'x') + "\n";
    EXPECT_NE(ParseProgress(longLine, "p.ini").problem.find("p.ini:3: the line is"), std::string::npos);
}

// Each kind of file that cannot be read gives one message naming it, is kept aside byte for byte
// (or as the thing it is), and the game starts as a first-time player with nothing written yet.
// A file with some bad lines keeps its good values, and a new file with them is written at once.
TEST_F(ProgressTest, LoadKeepsABrokenFileAside) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* message;   // after "<path>"
        bool partly;           // the good lines hold
    };
    const std::string good = FormatProgress(Sample());
    const Case cases[] = {
        {"empty", [](const std::string& p) { Spit(p, ""); }, ": is empty", false},
        {"no version", [](const std::string& p) { Spit(p, "room = 2\n"); }, ": has no \"version = 1\" line", false},
        {"unknown version", [](const std::string& p) { Spit(p, "version = 7\nroom = 2\n"); }, ":1: version \"7\"", false},
        {"only bad lines", [](const std::string& p) { Spit(p, "version = 1\nroom = x\n"); }, ":2: room is", false},
        {"too large", [](const std::string& p) { Spit(p, "version = 1\n" + std::string(kMaxProgressFileBytes, '#')); },
         ": is 65548 bytes, more than the 65536", false},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }, ": is a folder, not a file",
         false},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         ": is not a regular file (a pipe)", false},
        {"one bad line", [&](const std::string& p) { Spit(p, good + "speed = fast\n"); }, ":15: unknown name \"speed\"", true},
    };
    for (const Case& c : cases) {
        const std::string dir = Folder("broken");
        const std::string path = dir + "/progress.ini";
        c.make(path);
        const bool wasFile = fs::is_regular_file(fs::symlink_status(path));
        const std::string before = wasFile ? Slurp(path) : "";
        std::vector<std::string> messages;
        CProgress& progress = CProgress::Instance();
        progress.Load(path, &messages);
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].rfind(path + c.message, 0), 0u) << c.what << ": " << messages[0];
        const std::vector<std::string> aside = KeptAside(dir, "progress.ini");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_NE(messages[0].find("kept as " + aside[0]), std::string::npos) << c.what << ": " << messages[0];
        if (wasFile) EXPECT_EQ(Slurp(aside[0]), before) << c.what;
        if (c.what == std::string("a folder")) EXPECT_TRUE(fs::is_directory(aside[0] + "/inside"));
        if (c.what == std::string("a pipe")) EXPECT_TRUE(fs::is_fifo(aside[0]));
        if (c.partly) {
            EXPECT_EQ(progress.Values(), Sample()) << c.what;
            EXPECT_TRUE(progress.HasProgress());
            EXPECT_EQ(Slurp(path), good) << c.what << ": the good values are written back at once";
        } else {
            EXPECT_EQ(progress.Values(), Progress()) << c.what;
            EXPECT_FALSE(progress.HasProgress()) << c.what;
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.what << ": written before there was anything new";
            // What is played from here on is saved in a new file; the one aside stays as it was.
            progress.GameStarted(2);
            progress.CountFrame();
            progress.GameLeft();
            EXPECT_EQ(ParseProgress(Slurp(path), path).values.timeInRoom[2], 1) << c.what;
            if (wasFile) EXPECT_EQ(Slurp(aside[0]), before) << c.what;
        }
    }
}

// No file is the first day, and so is a link that leads nowhere yet; a good file is read as it is.
TEST_F(ProgressTest, LoadReadsAGoodFileAndNothingIsTheFirstDay) {
    const std::string dir = Folder("load");
    std::vector<std::string> messages;
    CProgress& progress = CProgress::Instance();
    progress.Load(dir + "/none/progress.ini", &messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(progress.HasProgress());
    EXPECT_EQ(progress.RoomReached(), 0);
    EXPECT_EQ(progress.BestGameTime(), std::nullopt);
    progress.GameLeft();  // no game ran: nothing to write
    EXPECT_FALSE(fs::exists(dir + "/none"));

    fs::create_symlink("kept/progress.ini", dir + "/link.ini");
    progress.Load(dir + "/link.ini", &messages);
    EXPECT_TRUE(messages.empty());
    progress.GameStarted(0);
    progress.CountFrame();
    progress.GameLeft();
    EXPECT_TRUE(fs::is_symlink(dir + "/link.ini"));
    EXPECT_EQ(ParseProgress(Slurp(dir + "/kept/progress.ini"), "").values.timeInRoom[0], 1);

    Spit(dir + "/good.ini", FormatProgress(Sample()));
    progress.Load(dir + "/good.ini", &messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(progress.HasProgress());
    EXPECT_EQ(progress.RoomReached(), 3);
    EXPECT_EQ(progress.BestRoomTime(0), std::optional<int64_t>(1287));
    EXPECT_EQ(progress.BestRoomTime(2), std::nullopt);
    EXPECT_EQ(progress.BestRoomTime(5), std::nullopt);
    EXPECT_EQ(progress.BestGameTime(), std::optional<int64_t>(123456));
    EXPECT_TRUE(KeptAside(dir, "good.ini").empty());
}

// Plays `frames` game frames of the room the progress is in.
void Play(CProgress& progress, int frames) {
    for (int i = 0; i < frames; ++i) progress.CountFrame();
}

// The rules of the times, through the calls the game scene makes.
TEST_F(ProgressTest, BestTimesFallOnlyForAFasterRunThrough) {
    const std::string dir = Folder("rules");
    const std::string path = dir + "/silvermoth/progress.ini";
    std::vector<std::string> messages;
    CProgress& progress = CProgress::Instance();
    progress.Load(path, &messages);
    auto onDisk = [&] { return ParseProgress(Slurp(path), path).values; };

    // Room 1 played through in 500 frames: the room reached and the best are on the disk as soon as
    // the change completes, before the room after it is left.
    progress.GameStarted(1);
    Play(progress, 500);
    progress.RoomInPlace(1);  // the same room: no change
    EXPECT_FALSE(fs::exists(path));
    progress.RoomInPlace(2);
    EXPECT_EQ(onDisk().roomReached, 2);
    EXPECT_EQ(onDisk().bestRoom[1], std::optional<int64_t>(500));
    EXPECT_EQ(onDisk().timeInRoom[1], 500);
    // Room 2 left for the title after 40 frames: time, but no best.
    Play(progress, 40);
    progress.GameLeft();
    EXPECT_EQ(onDisk().timeInRoom[2], 40);
    EXPECT_EQ(onDisk().bestRoom[2], std::nullopt);

    // Slower through room 1: the best holds, the time adds up.
    progress.GameStarted(1);
    Play(progress, 650);
    progress.RoomInPlace(2);
    progress.GameLeft();
    EXPECT_EQ(onDisk().bestRoom[1], std::optional<int64_t>(500));
    EXPECT_EQ(onDisk().timeInRoom[1], 1150);
    // Faster: it falls. Starting in a lower room does not lower the room reached.
    progress.GameStarted(1);
    Play(progress, 499);
    progress.RoomInPlace(2);
    EXPECT_EQ(onDisk().bestRoom[1], std::optional<int64_t>(499));
    EXPECT_EQ(onDisk().roomReached, 2);

    // A game started in room 3 and played to the ending: rooms' bests, no whole-game best.
    progress.GameStarted(3);
    Play(progress, 300);
    progress.RoomInPlace(4);
    Play(progress, 200);
    progress.GameEnded();
    progress.GameLeft();  // the scene then goes: nothing more to add
    EXPECT_EQ(onDisk().bestRoom[3], std::optional<int64_t>(300));
    EXPECT_EQ(onDisk().bestRoom[4], std::optional<int64_t>(200));
    EXPECT_EQ(onDisk().timeInRoom[4], 200);
    EXPECT_EQ(onDisk().roomReached, 4);
    EXPECT_EQ(onDisk().bestGame, std::nullopt);

    // From the laboratory to the ending: the whole game's best, from its first frame to the ending.
    for (int run = 0; run < 3; ++run) {
        const int each = run == 1 ? 90 : 100 - run;  // 500, then 450 (faster), then 490 (slower)
        progress.GameStarted(0);
        for (int room = 0; room < kProgressRooms; ++room) {
            Play(progress, each);
            if (room + 1 < kProgressRooms) progress.RoomInPlace(room + 1);
        }
        progress.GameEnded();
    }
    EXPECT_EQ(onDisk().bestGame, std::optional<int64_t>(450));
    EXPECT_EQ(onDisk().bestRoom[0], std::optional<int64_t>(90));
    // A game from the laboratory left before the ending gives no whole-game best.
    progress.GameStarted(0);
    Play(progress, 10);
    progress.GameLeft();
    EXPECT_EQ(onDisk().bestGame, std::optional<int64_t>(450));
    EXPECT_EQ(onDisk(), progress.Values());
    // The file as written is what a new run loads.
    const Progress kept = progress.Values();
    progress.Load(path, &messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(progress.Values(), kept);
}

// A save that fails says why once, and the next one that works writes everything.
TEST_F(ProgressTest, AFailedSaveIsSaidAndCaughtUpLater) {
    const std::string dir = Folder("blocked");
    Spit(dir + "/data", "not a folder");
    std::vector<std::string> messages;
    CProgress& progress = CProgress::Instance();
    const std::string path = dir + "/data/silvermoth/progress.ini";
    progress.Load(path, &messages);
    progress.GameStarted(0);
    Play(progress, 10);
    progress.RoomInPlace(1);
    EXPECT_EQ(progress.LastSaveProblem().rfind(path + ": the progress cannot be saved (cannot make the folder", 0), 0u)
        << progress.LastSaveProblem();
    fs::remove(dir + "/data");
    Play(progress, 5);
    progress.GameLeft();
    EXPECT_EQ(progress.LastSaveProblem(), "");
    const Progress back = ParseProgress(Slurp(path), path).values;
    EXPECT_EQ(back.roomReached, 1);
    EXPECT_EQ(back.timeInRoom[0], 10);
    EXPECT_EQ(back.timeInRoom[1], 5);
    EXPECT_EQ(Slurp(dir + "/data/silvermoth/progress.ini"), FormatProgress(back));
}

// Without Load (tools, benches) nothing is ever written; a title's start goes where --room does.
TEST_F(ProgressTest, NothingIsWrittenWithoutAPathAndTheStartRoomIsChecked) {
    CProgress& progress = CProgress::Instance();
    progress.GameStarted(0);
    Play(progress, 10);
    progress.RoomInPlace(1);
    progress.GameLeft();
    EXPECT_EQ(progress.Path(), "");
    EXPECT_EQ(progress.RoomReached(), 1);
    EXPECT_FALSE(fs::exists(ProgressPath()));
    EXPECT_FALSE(CProgress::StartGameInRoom(-1));
    EXPECT_FALSE(CProgress::StartGameInRoom(kProgressRooms));
    EXPECT_TRUE(CProgress::StartGameInRoom(0));
}

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
TEST(ProgressPath, FollowsTheBaseDirectoryRules) {
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(ProgressPath(), "/data/silvermoth/progress.ini");
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(ProgressPath(), "/home/player/.local/share/silvermoth/progress.ini");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(ProgressPath(), "/home/player/.local/share/silvermoth/progress.ini");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ProgressPath(), "/home/player/.local/share/silvermoth/progress.ini");
    unsetenv("HOME");
    EXPECT_EQ(ProgressPath(), "");
    setenv("HOME", savedHome.c_str(), 1);
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

// --- the real game scene, headless --------------------------------------------------------------

// The laboratory's replay played through the scene manager and the game scene, `delay` frames
// late (the character stands still first), for `frames` frames; then the program's end.
struct ReplayRun {
    int changedAt = 0;  // the frame in whose events room 1 came in, 0 when it did not
};

ReplayRun PlayLaboratory(int delay, int frames) {
    ReplayRun run;
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(LoadInputScript(std::string(SM_SOURCE_DIR) + "/tests/replays/room0.txt", &events, &error)) << error;
    for (InputEvent& e : events) e.frame += uint64_t(delay);
    CInputScript input(events);
    HeadlessGame game(SM_DATA_DIR, &input, 0, 3);
    EXPECT_EQ(game.problem, nullptr) << game.problem;
    for (int frame = 1; frame <= frames; ++frame) {
        input.BeginFrame(uint64_t(frame));
        game.manager.RunFrame();
        if (!run.changedAt && CFieldManager::LastRoomRead() == 1) run.changedAt = frame;
    }
    return run;
}

// The laboratory solved late, then on time: the room's best falls to the faster run, the time
// played adds up to every game frame of both, and the end of the program (the scene manager's
// shutdown, as Escape or closing the window ends it) saved the time in the passage.
TEST_F(ProgressTest, TheGameSceneKeepsTheTimesOfAReplay) {
    if (!fs::exists(fs::path(SM_DATA_DIR) / "xfile/Field/Labo.x")) GTEST_SKIP() << "no generated data in " << SM_DATA_DIR;
    SetDataFolder(SM_DATA_DIR);
    const std::string path = Folder("scene") + "/silvermoth/progress.ini";
    std::vector<std::string> messages;
    CProgress::Instance().Load(path, &messages);
    ASSERT_TRUE(messages.empty());
    auto onDisk = [&] { return ParseProgress(Slurp(path), path).values; };

    constexpr int kDelay = 90, kFrames = 1500;
    const ReplayRun slow = PlayLaboratory(kDelay, kFrames);
    ASSERT_GT(slow.changedAt, kDelay) << "the delayed replay did not reach the passage";
    Progress p = onDisk();
    EXPECT_EQ(p.roomReached, 1);
    EXPECT_EQ(p.bestRoom[0], std::optional<int64_t>(slow.changedAt));
    EXPECT_EQ(p.timeInRoom[0], slow.changedAt);
    EXPECT_EQ(p.timeInRoom[1], kFrames - slow.changedAt);
    EXPECT_EQ(p.bestRoom[1], std::nullopt);

    const ReplayRun fast = PlayLaboratory(0, kFrames);
    EXPECT_EQ(fast.changedAt, slow.changedAt - kDelay);
    p = onDisk();
    EXPECT_EQ(p.bestRoom[0], std::optional<int64_t>(fast.changedAt));
    EXPECT_EQ(p.timeInRoom[0] + p.timeInRoom[1], 2 * kFrames);
    EXPECT_EQ(p.timeInRoom[0], slow.changedAt + fast.changedAt);
    EXPECT_EQ(p.bestGame, std::nullopt);
    EXPECT_EQ(p, CProgress::Instance().Values());
}

}  // namespace
