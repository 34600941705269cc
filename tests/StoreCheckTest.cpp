// The crash checker's verdicts on the directories a kill can leave, through the built checker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "storage/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

// Runs the checker program on a directory that each case builds in a temporary place and compares
// its exit code with the case's: 0 where nothing is lost, 1 where the log promises a value the
// store lacks, 3 where a store has no log. The helpers close their files before they return, so
// the checker reads finished ones. Without ST_STORE_CHECK in the environment the cases are
// skipped.
struct CheckCase {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // dir does not exist yet
    int exitCode;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

void WriteLog(const fs::path& dir, const std::string& text) {
    fs::create_directories(dir);
    std::ofstream(dir / "debug.log") << text;
}

// The store is a temporary and closes at the end of the statement. One case calls this with no
// directory made, so Open has to make it.
void StoreGems(const fs::path& dir, int gems) {
    SqlitePreferenceStore::Open(dir / "prefs.db")->SetInt("GemsAmount", gems);
}

class StoreCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(StoreCheckTest, Verdict) {
    const char* checker = std::getenv("ST_STORE_CHECK");
    if (!checker || !*checker) GTEST_SKIP() << "ST_STORE_CHECK names no checker";
    TempDir temp;
    const fs::path dir = temp.Path() / "data";
    GetParam().make(dir);
    const std::string command = std::string(checker) + " '" + dir.string() + "' > /dev/null";
    const int status = std::system(command.c_str());
    // system gives a wait status, not the exit code. A checker the shell cannot find ends in 127,
    // which matches no case.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    , StoreCheckTest,
    ::testing::Values(
        // Killed before anything was made: nothing was written, so nothing can be lost.
        CheckCase{"NoDirectory", [](const fs::path&) {}, 0},
        CheckCase{"OnlyTheLock", [](const fs::path& dir) { fs::create_directories(dir), std::ofstream(dir / "lock"); },
                  0},
        CheckCase{"WrittenAsLogged",
                  [](const fs::path& dir) {
                      WriteLog(dir, "Preferences: set \"GemsAmount\" = 5\nPreferences: stored \"GemsAmount\"\n");
                      StoreGems(dir, 5);
                  },
                  0},
        CheckCase{"LostAWrite",
                  [](const fs::path& dir) {
                      WriteLog(dir, "Preferences: set \"GemsAmount\" = 5\nPreferences: stored \"GemsAmount\"\n");
                      StoreGems(dir, 4);
                  },
                  1},
        CheckCase{"AStoreWithoutItsLog", [](const fs::path& dir) { StoreGems(dir, 4); }, 3}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace st::test
