/*
 * Checks where the game's window icon is looked for and which of the files found there is taken.
 * WindowIconPlaces turns the program's folder and an environment lookup into an ordered list of
 * paths, which is compared whole, so both order and repeats count. FindWindowIcon is run over such
 * lists on real files in a temporary folder, and both the picture and the notes it leaves are
 * checked. The last test joins the two on the icon drawn by the build, and is skipped where there
 * is none.
 */
#include "platform/window_icon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/image.h"
#include "platform/render_device.h"

namespace fs = std::filesystem;

namespace {

const std::string kTail = "icons/hicolor/64x64/apps/io.github.silvermoth.SilverMoth.png";

TEST(WindowIconPlaces, BesideTheProgramThenTheDesktopsIconFolders) {
    struct Case {
        const char* what;
        std::string program;
        std::map<std::string, std::string> env;
        std::vector<std::string> shares;  // each place is share + "/" + kTail
    };
    // For /usr/bin/ the neighbouring /usr/share already comes second, so the standard folders add
    // just /usr/local/share. Of /a::/b/:rel:/a:/g/share only /a and /b remain: /b loses its
    // trailing slash, and /g/share is already listed as the neighbour of /g/bin.
    const std::vector<Case> cases = {
        {"installed, nothing set", "/opt/sm/bin/", {}, {"/opt/sm/bin", "/opt/sm/share", "/usr/local/share", "/usr/share"}},
        {"a build folder without the trailing slash", "/src/build/release", {},
         {"/src/build/release", "/src/build/share", "/usr/local/share", "/usr/share"}},
        {"the player's own icons after the program's", "/g/bin/", {{"HOME", "/home/p"}},
         {"/g/bin", "/g/share", "/home/p/.local/share", "/usr/local/share", "/usr/share"}},
        {"XDG_DATA_HOME instead of ~/.local/share", "/g/bin/", {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/xdg"}},
         {"/g/bin", "/g/share", "/xdg", "/usr/local/share", "/usr/share"}},
        {"a relative XDG_DATA_HOME is passed over", "/g/bin/", {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}},
         {"/g/bin", "/g/share", "/home/p/.local/share", "/usr/local/share", "/usr/share"}},
        {"XDG_DATA_DIRS in its order; empty, relative and repeated entries passed over", "/g/bin/",
         {{"XDG_DATA_DIRS", "/a::/b/:rel:/a:/g/share"}}, {"/g/bin", "/g/share", "/a", "/b"}},
        {"installed in /usr: /usr/share once", "/usr/bin/", {}, {"/usr/bin", "/usr/share", "/usr/local/share"}},
        {"the program's folder unknown", "", {{"XDG_DATA_DIRS", "/only"}}, {"/only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected;
        for (const std::string& share : c.shares) expected.push_back(share + "/" + kTail);
        // Takes the place of getenv, with null for an unset variable. The pointer leads into
        // c.env, so it stays valid as long as the case does.
        auto env = [&c](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(WindowIconPlaces(c.program, env), expected);
    }
}

class FindWindowIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        // The removal that follows clears what an aborted run with the same id may have left.
        root_ = fs::temp_directory_path() / ("silvermoth-icon-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Place(const char* name) const { return (root_ / name).string(); }
    // 2 x 3 pixels of 4 bytes make the 24 bytes, all set to the shade, so one number tells which
    // picture was loaded.
    static Image Picture(uint8_t shade) { return Image{2, 3, std::vector<uint8_t>(24, shade)}; }
    void Put(const char* name, const Image& picture) const {
        std::string error;
        ASSERT_TRUE(SavePng(Place(name), picture, &error)) << error;
    }

    fs::path root_;
};

TEST_F(FindWindowIconTest, TheFirstReadablePlaceHolds) {
    Put("second.png", Picture(20));
    Put("third.png", Picture(30));
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before anything reads it.
    std::ofstream(Place("broken.png"), std::ios::binary) << "not a PNG at all";
    fs::create_directories(Place("folder.png"));
    struct Case {
        const char* what;
        std::vector<std::string> places;
        bool found;
        uint8_t shade;
        // Counts the places that exist but give no picture; an absent one adds nothing.
        size_t notes;
    };
    const std::vector<Case> cases = {
        {"absent places are passed over silently", {Place("none.png"), Place("second.png"), Place("third.png")}, true, 20, 0},
        {"a broken file is noted and passed over", {Place("broken.png"), Place("third.png")}, true, 30, 1},
        {"a folder where the file should be is noted", {Place("folder.png"), Place("second.png")}, true, 20, 1},
        {"nothing anywhere", {Place("none.png"), Place("nor.png")}, false, 0, 0},
        {"only broken ones", {Place("broken.png"), Place("folder.png")}, false, 0, 2},
        {"no places", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image icon;
        std::vector<std::string> notes;
        EXPECT_EQ(FindWindowIcon(c.places, &icon, &notes), c.found);
        if (c.found) EXPECT_EQ(icon.rgba, Picture(c.shade).rgba);
        EXPECT_EQ(notes.size(), c.notes);
        for (const std::string& note : notes) EXPECT_NE(note.find(root_.string()), std::string::npos) << note;
    }
}

// The build draws the icons beside the executable and its data folder: the game run from the
// build finds them. Square, the character on a plate with rounded, see-through corners.
TEST(WindowIconOfTheBuild, TheDrawnIconIsFoundBesideTheProgram) {
    const fs::path build = fs::path(SM_DATA_DIR).parent_path();
    if (!fs::exists(build / "icons")) GTEST_SKIP() << "no icons drawn in " << build;
    Image icon;
    std::vector<std::string> notes;
    // With null for every variable the player's settings play no part, and the build folder heads
    // the list, ahead of icons installed on the machine.
    ASSERT_TRUE(FindWindowIcon(WindowIconPlaces(build.string(), [](const char*) { return nullptr; }), &icon, &notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    // The fourth byte of a pixel is its alpha: (32, 32) in a picture 64 wide is byte (32 * 64 +
    // 32) * 4 + 3 = 8323.
    auto alpha = [&icon](int x, int y) { return icon.rgba[(size_t(y) * icon.width + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << "the corner is see-through";
    EXPECT_EQ(alpha(32, 32), 255) << "the middle is opaque";
}

}  // namespace
