// Whole-file reading for every data reader: bytes come back unchanged, and whatever is not a
// regular file of a sensible size is refused with one message naming it, without blocking.
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the file reader, the line splitter and the text masker over small tables of inputs and
// exact results. Each file test gets an emptied scratch folder from SetUp, and TearDown deletes
// it. The table loop of each file test starts with a filled output string, so bytes appended to
// old ones, or kept after a refusal, show up. The text tests touch no files.
class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / "file_read_test";
        // A killed run skips TearDown, and mkfifo and create_symlink fail on names that already
        // exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are flushed
        // before the path is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    fs::path dir_;
};

TEST_F(FileReadTest, ReadsEveryByteUnchanged) {
    // The length, 4 + 2 + 1 + 1 + 5 = 13, carries the text past its NUL; without it only the first
    // 6 bytes would remain.
    const std::string bytes("line\r\n\0\xff tail", 13);
    const std::pair<std::string, std::string> cases[] = {
        {Write("plain.bin", bytes), bytes},
        {Write("empty.txt", ""), ""},
    };
    fs::create_symlink(Path("plain.bin"), Path("link.bin"));
    for (const auto& [path, expected] : cases) {
        std::string got = "left over";
        std::string error;
        ASSERT_TRUE(ReadDataFile(path, &got, &error)) << error;
        EXPECT_EQ(got, expected);
    }
    std::string got, error;
    ASSERT_TRUE(ReadDataFile(Path("link.bin"), &got, &error)) << error;
    EXPECT_EQ(got, bytes);
    // Exactly at the limit is allowed.
    ASSERT_TRUE(ReadDataFile(Path("plain.bin"), &got, &error, bytes.size())) << error;
}

TEST_F(FileReadTest, RefusesWhatIsNotAFileToReadWithOneMessage) {
    Write("file.txt", "abc");
    fs::create_directory(Path("folder"));
    fs::create_directory_symlink(Path("folder"), Path("folder_link"));
    // A pipe nobody writes to would block a plain open; it must be refused at once.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* why;
        uint64_t limit;
    };
    // A path leading through a file fails with ENOTDIR, a missing name with ENOENT; both must read
    // as not found.
    const Case cases[] = {
        {Path("missing.txt"), "file not found", kMaxDataFileBytes},
        {Path("file.txt/inner.txt"), "file not found", kMaxDataFileBytes},
        {Path("folder"), "is a folder, not a file", kMaxDataFileBytes},
        {Path("folder_link"), "is a folder, not a file", kMaxDataFileBytes},
        {Path("pipe"), "is not a regular file (a pipe)", kMaxDataFileBytes},
        {"/dev/null", "is not a regular file (a device)", kMaxDataFileBytes},
        {Path("file.txt"), "is 3 bytes, more than the 2 a data file may have", 2},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over";
        std::string error;
        EXPECT_FALSE(ReadDataFile(c.path, &bytes, &error, c.limit)) << c.path;
        EXPECT_EQ(error, c.path + ": " + c.why);
        EXPECT_TRUE(bytes.empty()) << c.path;
    }
    std::string bytes;
    EXPECT_FALSE(ReadDataFile(Path("missing.txt"), &bytes, nullptr));  // no message wanted: still refused
}

}  // namespace

namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    int expected = 0;
    ForEachTextLine(text, [&](std::string_view line, int number) {
        // Numbers start at 1 and rise by one a line, blank lines included.
        EXPECT_EQ(number, ++expected);
        lines.emplace_back(line);
    });
    return lines;
}

TEST(TextLinesTest, EveryLineEndEndsALine) {
    using L = std::vector<std::string>;
    // An end closes a line and opens none, so "a\nb\n" gives two lines. "\r\n" counts once, while
    // "\r\r" leaves an empty line between its two ends.
    const std::pair<std::string, L> cases[] = {
        {"a\nb\n", L{"a", "b"}},
        {"a\r\nb\r\n", L{"a", "b"}},
        {"a\rb\r", L{"a", "b"}},                      // old Mac files
        {"a\r\rb", L{"a", "", "b"}},
        {"a\n\r\nb\rc", L{"a", "", "b", "c"}},      // mixed ends
        {"last line unended", L{"last line unended"}},
        {"", L{}},
        {"\n", L{""}},
        {"\xEF\xBB\xBFkey = 1\n", L{"key = 1"}},     // a byte-order mark is not text
        {"x\xEF\xBB\xBF", L{"x\xEF\xBB\xBF"}},      // only at the very start
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(Lines(text), lines) << text;
}

TEST(TextLinesTest, PrintableMasksControlBytesAndCutsLongText) {
    // The literal is split because \x07 would otherwise take the hex digit e of "end" into its
    // escape. Masking goes byte by byte, so the two bytes of one UTF-8 letter give two marks.
    EXPECT_EQ(Printable("books,\x1B[2J\x07" "end\x7F\xC3\xA9"), "books,?[2J?end???");
    // The limit counts kept characters without the dots: 10 stay, 13 come back.
    EXPECT_EQ(Printable(std::string(100, 'x'), 10), std::string(10, 'x') + "...");
    EXPECT_EQ(Printable(std::string("a\0b", 3)), "a?b");
}

}  // namespace
