// The data check (--check-data) on a copy of the generated data broken one way at a time: data
// that reads without a fault and still breaks the game (a scenario that runs nothing, a room
// without collision, a start outside the room, walks that carry the player out) gets one
// "<file>:<line>: " message each, and data that only looks alike gets none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_check.h"
#include "audio/sound_manager.h"
#include "field/field_parser.h"
#include "object/scenery.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/sound_device.h"
#include "resource/data_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The number of the first line of the text that starts with `start`, 0 when none does.
int LineOf(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind(start, 0) == 0) return number;
    }
    return 0;
}

// A box of side 2 around the origin, optionally under a frame's matrix.
std::string BoxMesh(const std::string& matrix) {
    std::string mesh =
        "Mesh {\n 8;\n -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;, -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;\n 12;\n"
        " 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;, 3;3,6,2;, 3;3,7,6;, 3;0,4,7;, 3;0,7,3;,"
        " 3;1,2,6;, 3;1,6,5;;\n}\n";
    if (matrix.empty()) return "xof 0303txt 0032\n" + mesh;
    return "xof 0303txt 0032\nFrame Box {\n FrameTransformMatrix {\n " + matrix + ";;\n }\n" + mesh + "}\n";
}

// Three faces, each with its corners on one line.
const char* const kDegenerateMesh =
    "xof 0303txt 0032\nMesh {\n 4;\n 0;0;0;, 1;0;0;, 2;0;0;, 2;0;0;;\n 3;\n 3;0,1,2;, 3;1,2,3;, 3;0,0,3;;\n}\n";

// Edits the copy: the laboratory's room file and its check point's scenario.
struct Texts {
    std::string room, scenario;
};

struct CheckCase {
    const char* name;
    std::function<void(Texts&)> edit;
    // Where each message points, as "<file>:<line>" with the line found by the start of the
    // line it names in the edited file ("Field/Labo.txt@point,"), and the message's beginning.
    std::vector<std::pair<std::string, std::string>> said;
};

class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldFolder_ = DataFolder();
        savedCreators_.assign(FieldRecordKinds(), FieldRecordKinds() + kFieldRecordKinds);
        savedPuffFactory_ = CObjectDust::puffFactory;
        if (!fs::is_regular_file(fs::path(SM_DATA_DIR) / "Field" / "Labo.txt")) GTEST_SKIP() << "no generated data";
        clock_ = CreateVirtualClock();
        sound_ = CreateSoundDeviceNull(clock_.get());
        PlatformServices services;
        services.headless = true;
        services.clock = clock_.get();
        services.sound = sound_.get();
        InstallPlatform(services);
    }
    // The check builds field managers, which plug the check point and the dust puffs into the
    // room reader for good, and hands the sound manager this case's sound device: all of it is
    // put back as it was, so a later case in the same process reads rooms, opens data files and
    // plays sounds as if no check had run.
    void TearDown() override {
        CSoundManager::ResetForTests();
        InstallPlatform(PlatformServices{});
        std::copy(savedCreators_.begin(), savedCreators_.end(), FieldRecordKinds());
        CObjectDust::puffFactory = savedPuffFactory_;
        SetDataFolder(oldFolder_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // A copy of the generated data to break: the text files copied, the rest linked, and a folder
    // xfile/Test with meshes of its own.
    void MakeCopy(const std::string& tag) {
        const fs::path data(SM_DATA_DIR);
        dir_ = fs::path(testing::TempDir()) / ("sm_data_check_" + tag);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "xfile" / "Test");
        for (const char* sub : {"sound", "texture"}) fs::create_directory_symlink(data / sub, dir_ / sub);
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "xfile"))
            fs::create_directory_symlink(entry.path(), dir_ / "xfile" / entry.path().filename());
        for (const char* sub : {"Field", "Event"}) fs::copy(data / sub, dir_ / sub, fs::copy_options::recursive);
        WriteAll(dir_ / "xfile/Test/Degenerate.x", kDegenerateMesh);
        WriteAll(dir_ / "xfile/Test/Collapsed.x", BoxMesh("0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,1"));
        WriteAll(dir_ / "xfile/Test/Flattened.x", BoxMesh("20,0,0,0, 0,0,0,0, 0,0,20,0, 0,0,0,1"));
        SetDataFolder(dir_.string());
    }

    // Runs the check; returns its stderr and sets *problems.
    std::string Check(int* problems) {
        testing::internal::CaptureStderr();
        *problems = CheckData();
        return testing::internal::GetCapturedStderr();
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    void Run(std::initializer_list<const char*> groups);

    std::string oldFolder_;
    std::vector<FieldRecordKind> savedCreators_;
    DustPuffFactory savedPuffFactory_ = nullptr;
    fs::path dir_;
    std::unique_ptr<IClock> clock_;
    std::unique_ptr<ISoundDevice> sound_;
};

void ReplaceLine(std::string* text, const std::string& start, const std::string& line) {
    const size_t at = text->find("\n" + start);
    ASSERT_NE(at, std::string::npos) << start;
    const size_t end = text->find('\n', at + 1);
    text->replace(at + 1, end - at - 1, line);
}

constexpr const char* kRoomLine = "field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(1,1,1)";

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\n";
    return text;
}

// Every case, by name; each test below runs those whose names start alike.
const std::vector<CheckCase>& Cases() {
    static const std::string noEnd = "event(Event/Labo_00.txt): no \"end,\" line: the scenario stops before its first frame";
    static const std::string stopsAtOnce = "the scenario stops before its first frame and nothing of it runs";
    static const std::string noArea = "has no face with an area (every face degenerate, or a frame matrix that collapses it)";
    static const std::string start = "\"player,\" record: the start ";
    static const std::vector<CheckCase> cases = {
        {"clean", [](Texts&) {}, {}},
        {"scenario_without_end",
         [](Texts& t) { t.scenario.erase(0, t.scenario.find('\n') + 1); },
         {{"Field/Labo.txt@point,", noEnd}}},
        {"scenario_end_negative",
         [](Texts& t) { t.scenario.replace(0, t.scenario.find('\n'), "end,frame(-5)"); },
         {{"Event/Labo_00.txt@end,", "\"end,\" at frame -5: " + stopsAtOnce}}},
        {"scenario_end_zero",
         [](Texts& t) { t.scenario.replace(0, t.scenario.find('\n'), "end,frame(0)"); },
         {{"Event/Labo_00.txt@end,", "\"end,\" at frame 0: " + stopsAtOnce}}},
        // The last "end," read is the one that counts.
        {"scenario_ended_twice",
         [](Texts& t) { t.scenario += "end,frame(-1)\n"; },
         {{"Event/Labo_00.txt@end,frame(-1)", "\"end,\" at frame -1: " + stopsAtOnce}}},
        {"room_collision_degenerate",
         [](Texts& t) { ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Test/Degenerate.x) scale(1,1,1)"); },
         {{"Field/Labo.txt@field,", "the collision mesh xfile/Test/Degenerate.x " + noArea}}},
        {"room_collision_collapsed_by_its_frame",
         [](Texts& t) { ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Test/Collapsed.x) scale(1,1,1)"); },
         {{"Field/Labo.txt@field,", "the collision mesh xfile/Test/Collapsed.x " + noArea}}},
        {"room_collision_flattened_by_its_frame",
         [](Texts& t) { ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Test/Flattened.x) scale(1,1,1)"); },
         {{"Field/Labo.txt@field,", "the collision mesh xfile/Test/Flattened.x is flat, every face in one plane"}}},
        {"object_collision_degenerate",
         [](Texts& t) {
             t.room += "object, name(xfile/Object/FlyBox.x) pos(5,0,5) ang(0,0,0) scale(1,1,1) flg1(TRUE) "
                       "hitcheck(xfile/Test/Degenerate.x)\n";
         },
         {{"Field/Labo.txt@object, name(xfile/Object/FlyBox.x) pos(5,0,5)", "the collision mesh xfile/Test/Degenerate.x " + noArea}}},
        // An object that does not collide may have any mesh for collision it likes.
        {"object_not_colliding",
         [](Texts& t) {
             t.room += "object, name(xfile/Object/FlyBox.x) pos(5,0,5) ang(0,0,0) scale(1,1,1) hitcheck(xfile/Test/Degenerate.x)\n";
         },
         {}},
        {"room_scale_zero",
         [](Texts& t) { ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(0,0,0)"); },
         {{"Field/Labo.txt@field,", "\"field,\" record: scale(0,0,0) leaves the room no collision"}}},
        {"room_scale_huge",
         [](Texts& t) { ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(1e30,1e30,1e30)"); },
         {{"Field/Labo.txt@field,", "\"field,\" record: scale(1e+30,1e+30,1e+30) leaves the room no collision"}}},
        {"second_room_record",
         [](Texts& t) { t.room += std::string(kRoomLine) + " \n"; },
         {{"Field/Labo.txt@field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(1,1,1) ",
           "a second \"field,\" record (the first is on line 2): it replaces that room"}}},
        {"start_not_finite",
         [](Texts& t) { ReplaceLine(&t.room, "player,", "player, pos(nan,0.7,-12) ang(0,0,0)"); },
         {{"Field/Labo.txt@player,", "\"player,\" record: pos: \"nan\" is not a finite number; line skipped"}}},
        {"start_far_outside",
         [](Texts& t) { ReplaceLine(&t.room, "player,", "player, pos(0,0.7,5000) ang(0,0,0)"); },
         {{"Field/Labo.txt@player,", start + "(0,0.7,5000) is outside the room, which spans x "}}},
        {"start_at_the_float_limit",
         [](Texts& t) { ReplaceLine(&t.room, "player,", "player, pos(3e38,0.7,-12) ang(0,0,0)"); },
         {{"Field/Labo.txt@player,", start + "(3e+38,0.7,-12) is outside the room, which spans x "}}},
        {"start_below_the_room",
         [](Texts& t) { ReplaceLine(&t.room, "player,", "player, pos(0,-3,-12) ang(0,0,0)"); },
         {{"Field/Labo.txt@player,", start + "(0,-3,-12) is outside the room, which spans x "}}},
        // The floor is a slab 1 thick: inside it the first face below is its underside.
        {"start_under_the_floor",
         [](Texts& t) { ReplaceLine(&t.room, "player,", "player, pos(0,-0.5,-12) ang(0,0,0)"); },
         {{"Field/Labo.txt@player,", start + "(0,-0.5,-12) is under the room's floor: no floor of the room lies below it, facing up"}}},
        {"start_under_a_mirrored_room",
         [](Texts& t) {
             ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(-1,1,1)");
             ReplaceLine(&t.room, "player,", "player, pos(0,-0.5,-12) ang(0,0,0)");
         },
         {{"Field/Labo.txt@player,", start + "(0,-0.5,-12) is under the room's floor: no floor of the room lies below it, facing up"}}},
        {"start_in_a_mirrored_room",
         [](Texts& t) { ReplaceLine(&t.room, "field,", "field, name(xfile/Field/Labo.x) hitcheck(xfile/Field/Labo_Hit.x) scale(-1,1,1)"); },
         {}},
        {"start_on_a_bench",
         [](Texts& t) { ReplaceLine(&t.room, "player,", "player, pos(6,2.3,-10) ang(0,0,0)"); },
         {}},
        // A thousand walks at once, 50 units a frame: out of the room in the first frame.
        {"walks_side_by_side",
         [](Texts& t) { t.scenario += Repeated("playermove,frame(20),angle(90)", 1000); },
         {{"Field/Labo.txt@point,", "event(Event/Labo_00.txt): its \"playermove,\" walks carry the player from (0,1.2,27) to ("}}},
        // Walks one after another add up as well: a scene of 5,000 frames without a room change,
        // a walk of 3 units every 60 frames.
        {"walks_in_a_row",
         [](Texts& t) {
             t.scenario = "end,frame(5000)\n";
             for (int frame = 0; frame < 5000; frame += 60) t.scenario += "playermove,frame(" + std::to_string(frame) + "),angle(-90)\n";
         },
         {{"Field/Labo.txt@point,", "event(Event/Labo_00.txt): its \"playermove,\" walks carry the player from (0,1.2,27) to ("}}},
        {"walks_in_a_row_that_stay_inside",
         [](Texts& t) {
             t.scenario = "end,frame(5000)\n";
             for (int frame = 0; frame < 300; frame += 60) t.scenario += "playermove,frame(" + std::to_string(frame) + "),angle(-90)\n";
         },
         {}},
        // After the room change the player walks in the next room, from its start.
        {"walks_after_the_room_change",
         [](Texts& t) { t.scenario += Repeated("playermove,frame(150),angle(90)", 1000); },
         {}},
    };
    return cases;
}

// Each case whose name starts with one of `groups`, on a fresh copy: exactly the messages
// expected, each beginning as given (what follows is the room's own numbers: its extent, where
// the walks end).
void DataCheckTest::Run(std::initializer_list<const char*> groups) {
    for (const CheckCase& c : Cases()) {
        bool wanted = false;
        for (const char* group : groups) wanted = wanted || std::string(c.name).rfind(group, 0) == 0;
        if (!wanted) continue;
        SCOPED_TRACE(c.name);
        MakeCopy(c.name);
        Texts texts{ReadAll(Path("Field/Labo.txt")), ReadAll(Path("Event/Labo_00.txt"))};
        c.edit(texts);
        WriteAll(Path("Field/Labo.txt"), texts.room);
        WriteAll(Path("Event/Labo_00.txt"), texts.scenario);
        std::vector<std::string> expected;
        for (const auto& [where, what] : c.said) {
            const size_t at = where.find('@');
            const std::string file = where.substr(0, at);
            const int line = LineOf(file == "Field/Labo.txt" ? texts.room : texts.scenario, where.substr(at + 1));
            ASSERT_GT(line, 0) << where;
            expected.push_back(Path(file) + ":" + std::to_string(line) + ": " + what);
        }
        int problems = 0;
        const std::string err = Check(&problems);
        std::vector<std::string> said;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);) said.push_back(line);
        // Each message begins as expected; what follows is the room's own numbers (its extent,
        // where the walks end).
        EXPECT_EQ(said.size(), expected.size()) << err;
        for (size_t i = 0; i < std::min(said.size(), expected.size()); ++i)
            EXPECT_EQ(said[i].substr(0, expected[i].size()), expected[i]);
        EXPECT_EQ(problems, static_cast<int>(expected.size())) << err;
    }
}


TEST_F(DataCheckTest, AScenarioThatRunsNothingOrWalksThePlayerOutIsNamed) { Run({"clean", "scenario", "walks"}); }

TEST_F(DataCheckTest, ARoomOrObjectWithoutCollisionIsNamed) { Run({"room", "object", "second"}); }

TEST_F(DataCheckTest, AStartOutsideTheRoomOrUnderItsFloorIsNamed) { Run({"start"}); }

}  // namespace
