/*
 * Checks which folder PicturesFolder picks from a given environment and a user-dirs.dirs file, and
 * which notes it leaves about lines or files it could not use. Each test works in a scratch folder
 * of its own: Write puts the file there, and Choose calls PicturesFolder with a lookup over a map,
 * so the process's real variables need no changing. Paths in variables, file text and expected
 * results all go through the same "@" expansion, which lets them be compared as plain strings.
 * Most of the rules sit in one table, run row by row; separate tests cover unreadable files and a
 * null notes pointer.
 */
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A scratch folder standing for the player's home, configuration folder and so on. "@" in the
// table below is its path.
class PicturesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test programs running at the same time, and
        // tests within one, out of each other's folders.
        root_ = fs::temp_directory_path() /
                ("silvermoth-pictures-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and its process id can come round again.
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Replaces each "@" wherever it stands, so "@/home" becomes the scratch path plus "/home".
    // Text without one comes back unchanged, and a literal "@" cannot be written in a case.
    std::string At(const std::string& text) const {
        std::string out;
        for (char c : text) out += c == '@' ? root_.string() : std::string(1, c);
        return out;
    }
    // Expands the text as well as the path, so a line in the file can name an absolute folder such
    // as "@/photos". Binary mode keeps CR LF as given, and the temporary stream closes at the end
    // of its statement, so the text is written out before PicturesFolder looks.
    void Write(const std::string& where, const std::string& text) const {
        fs::path file = At(where);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << At(text);
    }
    // PicturesFolder as a process with exactly `vars` in its environment would see it.
    std::string Choose(const std::map<std::string, std::string>& vars, std::vector<std::string>* notes) const {
        // The lookup hands out pointers into these strings, so the map must outlive the call and
        // stay unchanged during it.
        std::map<std::string, std::string> env;
        for (const auto& [name, value] : vars) env[name] = At(value);
        return PicturesFolder(
            [&env](const char* name) -> const char* {
                // A variable that is not set gives null, while one set to "" gives an empty
                // string; the table has rows for both.
                auto it = env.find(name);
                return it == env.end() ? nullptr : it->second.c_str();
            },
            notes);
    }

    fs::path root_;
};

// The "@" stays unexpanded here because the scratch path is known only once a test is set up;
// Choose expands it.
const std::map<std::string, std::string> kHomeOnly = {{"HOME", "@/home"}};
const std::map<std::string, std::string> kHomeAndConfig = {{"HOME", "@/home"}, {"XDG_CONFIG_HOME", "@/config"}};

struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    const char* file;  // where user-dirs.dirs is written; null for none
    // Not used when file is null.
    const char* text;
    // Expanded like the rest; "" means that no folder could be named.
    const char* expected;
    std::vector<int> brokenLines;  // the lines a note names
};

TEST_F(PicturesFolderTest, FollowsTheEnvironmentThenUserDirsThenHome) {
    const std::vector<Case> cases = {
        {"the variable comes first",
         {{"HOME", "@/home"}, {"XDG_PICTURES_DIR", "@/env-pics"}},
         "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "@/env-pics", {}},
        {"a relative variable is passed over",
         {{"HOME", "@/home"}, {"XDG_PICTURES_DIR", "pics"}},
         "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "@/home/Bilder", {}},
        {"an empty variable is passed over",
         {{"HOME", "@/home"}, {"XDG_PICTURES_DIR", ""}},
         "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "@/home/Bilder", {}},
        {"user-dirs.dirs in the configuration folder", kHomeAndConfig, "@/config/user-dirs.dirs",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Images\"\n",
         "@/home/Images", {}},
        {"with a configuration folder set, ~/.config is not read", kHomeAndConfig, "@/home/.config/user-dirs.dirs",
         "XDG_PICTURES_DIR=\"$HOME/Images\"\n", "@/home/Pictures", {}},
        {"a relative configuration folder is passed over",
         {{"HOME", "@/home"}, {"XDG_CONFIG_HOME", "config"}},
         "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", "@/home/Images", {}},
        {"no file: ~/Pictures", kHomeOnly, nullptr, "", "@/home/Pictures", {}},
        {"an absolute folder", kHomeOnly, "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"@/photos\"\n",
         "@/photos", {}},
        {"$HOME alone is the home folder", kHomeOnly, "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n",
         "@/home", {}},
        {"backslashes escape", kHomeOnly, "@/home/.config/user-dirs.dirs",
         "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\\\ \\$HOME\"\n", "@/home/My \"Shots\" \\ $HOME", {}},
        {"blanks around = and a remark after", kHomeOnly, "@/home/.config/user-dirs.dirs",
         "  XDG_PICTURES_DIR = \"$HOME/Fotos\"   # mine\n", "@/home/Fotos", {}},
        {"the last good line holds", kHomeOnly, "@/home/.config/user-dirs.dirs",
         "XDG_PICTURES_DIR=\"$HOME/First\"\nXDG_PICTURES_DIR=\"$HOME/Second\"\n", "@/home/Second", {}},
        {"broken lines are passed over, each with a note", kHomeOnly, "@/home/.config/user-dirs.dirs",
         "XDG_PICTURES_DIR=\"$HOME/Good\"\n"
         "XDG_PICTURES_DIR=$HOME/NoQuotes\n"
         "XDG_PICTURES_DIR=\"relative/path\"\n"
         "XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n"
         "XDG_PICTURES_DIR=\"$HOME/unclosed\n"
         "XDG_PICTURES_DIR=\"$HOME/x\" trailing\n"
         "XDG_PICTURES_DIR\n"
         "XDG_PICTURES_DIR=\"\"\n",
         "@/home/Good", {2, 3, 4, 5, 6, 7, 8}},
        {"only broken lines: ~/Pictures", kHomeOnly, "@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=Pictures\n",
         "@/home/Pictures", {1}},
        {"remarks and other names are not the pictures line", kHomeOnly, "@/home/.config/user-dirs.dirs",
         "# XDG_PICTURES_DIR=\"/nope\"\nXDG_PICTURES_DIRS=\"/nope\"\nXDG_PICTURES_DIR_OLD=\"/nope\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
         "@/home/Pictures", {}},
        {"CR LF line ends and a byte-order mark", kHomeOnly, "@/home/.config/user-dirs.dirs",
         "\xEF\xBB\xBFXDG_PICTURES_DIR=\"$HOME/Windows\"\r\nXDG_MUSIC_DIR=\"$HOME/Music\"\r\n", "@/home/Windows", {}},
        {"no home: a $HOME line names nothing",
         {{"XDG_CONFIG_HOME", "@/config"}},
         "@/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "", {1}},
        {"no home: an absolute line still holds",
         {{"XDG_CONFIG_HOME", "@/config"}},
         "@/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"@/shared\"\n", "@/shared", {}},
        {"nothing set at all", {}, nullptr, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A user-dirs.dirs left by the row before would otherwise answer for this one.
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        if (c.file) Write(c.file, c.text);
        std::vector<std::string> notes;
        EXPECT_EQ(Choose(c.env, &notes), At(c.expected));
        EXPECT_EQ(notes.size(), c.brokenLines.size());
        // A wrong count does not stop the test, so the loop keeps to the shorter list. A row
        // without a file expects no notes, so its null file is never made into a string. Finding
        // the prefix at position 0 means the note starts with the path and line, as in
        // "user-dirs.dirs:2: ".
        for (size_t i = 0; i < std::min(notes.size(), c.brokenLines.size()); ++i)
            EXPECT_EQ(notes[i].rfind(At(c.file) + ":" + std::to_string(c.brokenLines[i]) + ": ", 0), 0u) << notes[i];
    }
}

TEST_F(PicturesFolderTest, AFileThatCannotBeReadIsNotedAndPassedOver) {
    // The name exists but cannot be read as text, unlike a missing file, which the table expects
    // to give no note.
    fs::create_directories(root_ / "config" / "user-dirs.dirs");  // a folder where the file should be
    std::vector<std::string> notes;
    EXPECT_EQ(Choose(kHomeAndConfig, &notes), At("@/home/Pictures"));
    // Stops here on a wrong count, since the next line reads notes[0].
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(At("@/config/user-dirs.dirs")), std::string::npos) << notes[0];

    // The folder has to go before a file can be written under the same name.
    fs::remove_all(root_ / "config");
    // The good line comes first, so reading even the start of the file would give "@/home/Big".
    // The remark after it is 102400 characters long, which leaves size as the only objection.
    Write("@/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Big\"\n" + std::string(100 << 10, '#') + "\n");
    notes.clear();
    EXPECT_EQ(Choose(kHomeAndConfig, &notes), At("@/home/Pictures")) << "an oversized file is not read";
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(PicturesFolderTest, NotesAreOptional) {
    // The broken line gives PicturesFolder something to note while the pointer is null, and the
    // good line after it must still be reached.
    Write("@/home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=broken\nXDG_PICTURES_DIR=\"$HOME/Snaps\"\n");
    EXPECT_EQ(Choose(kHomeOnly, nullptr), At("@/home/Snaps"));
}

}  // namespace
