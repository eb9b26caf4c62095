#include "platform/file_write.h"
#include "unit/scratch_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name) { return ScratchFolder("file_write_" + name); }

size_t Entries(const std::string& dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A new file: every missing folder made with the folder mode, the bytes exact (a NUL and no line
// end at the end included), nothing else left beside it.
TEST(FileWrite, MakesTheFileAndItsFolders) {
    const std::string dir = Folder("new");
    const std::string path = dir + "/a/b/progress.ini";
    const std::string bytes = std::string("one\r\ntwo\0three", 14);
    const mode_t oldMask = ::umask(022);
    FileWriteOptions options;
    options.folderMode = 0700;
    options.newFileMode = 0600;
    std::string why;
    const bool ok = WriteFileReplacing(path, bytes, &why, options);
    ::umask(oldMask);
    ASSERT_TRUE(ok) << why;
    EXPECT_EQ(Slurp(path), bytes);
    EXPECT_EQ(ModeOf(dir + "/a"), 0700u);
    EXPECT_EQ(ModeOf(dir + "/a/b"), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Entries(dir + "/a/b"), 1u) << "a temporary file was left";
    // An empty text is a file of no bytes.
    ASSERT_TRUE(WriteFileReplacing(path, "", &why, options)) << why;
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

// The old file's permissions stay; a folder that is already there keeps its own.
TEST(FileWrite, ReplacingKeepsThePermissions) {
    const std::string dir = Folder("keep");
    const std::string path = dir + "/settings.ini";
    Spit(path, "old text that is longer than the new\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    FileWriteOptions options;
    options.folderMode = 0700;
    options.newFileMode = 0600;
    std::string why;
    ASSERT_TRUE(WriteFileReplacing(path, "new\n", &why, options)) << why;
    EXPECT_EQ(Slurp(path), "new\n");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(ModeOf(dir), 0755u);
    EXPECT_EQ(Entries(dir), 1u);
}

// A link kept with the player's other files stays a link, and the file it leads to is the one
// replaced; a link that leads nowhere yet makes that file.
TEST(FileWrite, ALinkStaysALink) {
    const std::string dir = Folder("link");
    Spit(dir + "/kept/real.ini", "old\n");
    fs::create_symlink("kept/real.ini", dir + "/progress.ini");
    std::string why;
    ASSERT_TRUE(WriteFileReplacing(dir + "/progress.ini", "new\n", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir + "/progress.ini"));
    EXPECT_EQ(fs::read_symlink(dir + "/progress.ini"), "kept/real.ini");
    EXPECT_EQ(Slurp(dir + "/kept/real.ini"), "new\n");
    EXPECT_EQ(Entries(dir + "/kept"), 1u);

    fs::create_symlink("elsewhere/later.ini", dir + "/dangling.ini");
    ASSERT_TRUE(WriteFileReplacing(dir + "/dangling.ini", "made\n", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling.ini"));
    EXPECT_EQ(Slurp(dir + "/elsewhere/later.ini"), "made\n");
}

// Only a plain file is replaced: a folder, a pipe (never opened, so nothing waits on it) and a
// link to a pipe are left as they are, and say so.
TEST(FileWrite, NeverReplacesWhatIsNotAPlainFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::function<bool(const std::string& path)> stillThere;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         [](const std::string& p) { return fs::is_directory(p + "/inside"); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a link to a pipe",
         [](const std::string& p) {
             ASSERT_EQ(::mkfifo((p + ".pipe").c_str(), 0600), 0);
             fs::create_symlink(fs::path(p + ".pipe").filename(), p);
         },
         [](const std::string& p) { return fs::is_symlink(p) && fs::is_fifo(p + ".pipe"); }},
    };
    for (const Case& c : cases) {
        const std::string dir = Folder("odd");
        const std::string path = dir + "/progress.ini";
        c.make(path);
        const size_t before = Entries(dir);
        std::string why;
        EXPECT_FALSE(WriteFileReplacing(path, "text\n", &why)) << c.what;
        EXPECT_NE(why.find("is not a plain file"), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(c.stillThere(path)) << c.what;
        EXPECT_EQ(Entries(dir), before) << c.what << ": a temporary file was left";
    }
}

// A write that fails part way (the file size limit here, which holds for root too) leaves the old
// file byte for byte and no temporary file; a file where a folder must go stops it before any write.
TEST(FileWrite, AFailedWriteLeavesTheOldFile) {
    const std::string dir = Folder("fail");
    const std::string path = dir + "/progress.ini";
    const std::string old = "version = 1\nroom = 3\n";
    Spit(path, old);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 8;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    const bool ok = WriteFileReplacing(path, std::string(4096, 'x'), &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Slurp(path), old);
    EXPECT_EQ(Entries(dir), 1u) << "a temporary file was left";

    Spit(dir + "/blocked", "x");
    EXPECT_FALSE(WriteFileReplacing(dir + "/blocked/silvermoth/progress.ini", "text\n", &why));
    EXPECT_EQ(why.rfind("cannot make the folder " + dir + "/blocked", 0), 0u) << why;
    EXPECT_EQ(Slurp(dir + "/blocked"), "x");
}

// Moving aside renames whatever is there without opening it, never over something already there.
TEST(FileWrite, MoveAsideNeverReplaces) {
    const std::string dir = Folder("aside");
    const std::string path = dir + "/progress.ini";
    Spit(path, "first\n");
    std::string why;
    EXPECT_EQ(MoveAside(path, "broken-1", &why), path + ".broken-1") << why;
    Spit(path, "second\n");
    EXPECT_EQ(MoveAside(path, "broken-1", &why), path + ".broken-1-2") << why;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(MoveAside(path, "broken-1", &why), path + ".broken-1-3") << why;
    fs::create_directories(path + "/inside");
    EXPECT_EQ(MoveAside(path, "broken-1", &why), path + ".broken-1-4") << why;
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(Slurp(path + ".broken-1"), "first\n");
    EXPECT_EQ(Slurp(path + ".broken-1-2"), "second\n");
    EXPECT_TRUE(fs::is_fifo(path + ".broken-1-3"));
    EXPECT_TRUE(fs::is_directory(path + ".broken-1-4/inside"));

    why.clear();
    EXPECT_EQ(MoveAside(path, "broken-1", &why), "");
    EXPECT_NE(why.find("cannot rename it"), std::string::npos) << why;
}

}  // namespace
