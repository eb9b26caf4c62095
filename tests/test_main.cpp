// The tests' entry point. ctest runs every test case as a process of its own, many at once;
// each process gets a scratch folder of its own (TMPDIR and TEST_TMPDIR point into it), so
// fixtures that write files under a fixed name never meet another process's files. HOME and the
// XDG folders point into it too, so no test reads or writes the real player's settings or progress.
// Run as one process (unit_tests by hand), every test still starts with a data report that
// has said nothing yet, since a message is said once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "resource/data_report.h"

namespace {

class FreshDataReport : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { FlushDataReport(); }
};

}  // namespace

int main(int argc, char** argv) {
    std::string base = (std::filesystem::temp_directory_path() / "silvermoth-test-XXXXXX").string();
    char* dir = mkdtemp(base.data());
    if (dir) {
        setenv("TMPDIR", dir, 1);
        setenv("TEST_TMPDIR", dir, 1);
        setenv("HOME", dir, 1);
        setenv("XDG_CONFIG_HOME", (std::string(dir) + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (std::string(dir) + "/data").c_str(), 1);
        setenv("XDG_PICTURES_DIR", (std::string(dir) + "/pictures").c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDataReport);
    int result = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return result;
}
