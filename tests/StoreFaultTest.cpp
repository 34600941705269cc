// Damaged and inaccessible store files and data directories, and two games on one directory: the
// store's own choices, then the built game's as a whole (exit code, what it tells, the gems shown).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BuiltGameTest.h"
#include "NoFileOverride.h"
#include "TestHelpers.h"
#include "storage/SqlitePreferenceStore.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

// Puts store files and data directories into bad states, then checks what comes of them at two
// levels. The first test opens the store in this process, without root's power over file
// permissions, and looks at the values, the log and the bytes left on disk. The others start the
// built game as a child process and judge it by exit code, stderr, debug log, report or files.
// Both fixtures restore the permissions in TearDown, before the temporary directory has to be
// deleted.
constexpr int kGems = 120;

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store holding the player's gems and enough other values to span several pages.
void SeedStore(const fs::path& dir) {
    // The store closes on return, so a case can then damage the file or take its permissions away
    // with no connection open. Cases of the built game pass a directory that does not exist yet,
    // so Open has to make it.
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
    store->SetInt("GemsAmount", kGems);
    for (int i = 0; i < 200; ++i) store->SetString("filler" + std::to_string(i), std::string(100, 'f'));
}

// The same, left as a crash leaves it: the gems only in the -wal file.
void SeedStoreAndCrash(const fs::path& dir) {
    SeedStore(dir);
    // SeedStore has closed its connection by now, and the child opens its own, because an SQLite
    // connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
        store->SetInt("GemsAmount", kGems + 1);
        // SIGKILL runs no destructors, so the connection is not closed and the -wal file is not
        // folded back into prefs.db. _exit is there in case raise returns: the child must not go
        // on with the parent's test.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(fs::file_size(dir / "prefs.db-wal"), 0u);
}

bool HasDamagedFile(const fs::path& dir) {
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty range and so false;
    // rfind at position 0 tests for a prefix.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) return true;
    return false;
}

// Whatever a case made read-only becomes writable again, so that the directory can go.
void Unlock(const fs::path& root) {
    std::error_code ec;
    // The root comes first, as a directory without rights cannot be walked. In the loop a
    // directory gets its rights before ++it goes down into it. Failures to change permissions go
    // to ec, so that one stubborn entry does not stop the rest.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

// ---- The store ----

struct StoreCase {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // dir is the data directory, already there
    std::optional<int> gems;                        // read from the file; none: the store starts empty
    const char* logged;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StoreFaultTest : public ::testing::TestWithParam<StoreCase> {
protected:
    void TearDown() override { Unlock(dir_.Path()); }
    TempDir dir_;
    const fs::path data_ = dir_.Path() / "data";
};

TEST_P(StoreFaultTest, AStoreThatCannotBeWrittenIsReadAndLeftAsItIs) {
    fs::create_directories(data_);
    GetParam().make(data_);
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::directory_iterator(data_)) before[entry.path()] = Bytes(entry.path());

    DebugCapture debug;
    {
        // Root passes over permission bits, so the override is dropped for this block. Declared
        // before the store, it lasts until the store has closed, which could write too.
        NoFileOverride asAUser;
        auto store = SqlitePreferenceStore::Open(data_ / "prefs.db");
        EXPECT_FALSE(store->IsSaving());
        EXPECT_EQ(store->GetInt("GemsAmount", -1), GetParam().gems.value_or(-1));
        store->SetInt("GemsAmount", 7);  // kept for this run
        EXPECT_EQ(store->GetInt("GemsAmount"), 7);
    }
    EXPECT_TRUE(debug.Has(GetParam().logged)) << (debug.Lines().empty() ? "" : debug.Lines().front());
    EXPECT_FALSE(HasDamagedFile(data_)) << "never moved aside for want of writing";
    Unlock(data_);
    // Runs after Unlock, so that the files can be read. The 7 set above must not show here,
    // neither in prefs.db nor in a -wal file that was there before. EXPECT_TRUE on == keeps a
    // failure from printing whole binary files.
    for (const auto& [file, bytes] : before) EXPECT_TRUE(Bytes(file) == bytes) << file << " changed";
}

INSTANTIATE_TEST_SUITE_P(
    , StoreFaultTest,
    ::testing::Values(StoreCase{"ReadOnlyFile",
                                [](const fs::path& dir) {
                                    SeedStore(dir);
                                    fs::permissions(dir / "prefs.db", fs::perms::owner_read);
                                },
                                kGems, "changes are held in memory"},
                      StoreCase{"ReadOnlyDirectory",
                                [](const fs::path& dir) {
                                    SeedStore(dir);
                                    // Read and execute let the store be found and read, but no
                                    // file can be made beside it, and SQLite makes its -wal and
                                    // -shm files there.
                                    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                                },
                                kGems, "changes are held in memory"},
                      // The last value lies in the -wal file: reading the main file alone would lose it.
                      StoreCase{"ReadOnlyAfterACrash",
                                [](const fs::path& dir) {
                                    SeedStoreAndCrash(dir);
                                    for (const char* file : {"prefs.db", "prefs.db-wal", "prefs.db-shm"})
                                        fs::permissions(dir / file, fs::perms::owner_read);
                                    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                                },
                                kGems + 1, "changes are held in memory"},
                      StoreCase{"UnreadableFile",
                                [](const fs::path& dir) {
                                    SeedStore(dir);
                                    fs::permissions(dir / "prefs.db", fs::perms::none);
                                },
                                std::nullopt, "in memory"},
                      StoreCase{"ReadOnlyDirectoryWithoutAStore",
                                [](const fs::path& dir) {
                                    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                                },
                                std::nullopt, "in memory"}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// ---- The built game ----

struct GameCase {
    const char* name;
    std::function<void(const fs::path& data)> make;  // the data directory does not exist yet
    int exitCode;
    std::optional<int> gems;  // in the report; none: no report (the run is refused)
    const char* told;         // found in the debug log or on stderr
    const char* inside = "";  // the game's data directory, within the one made
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

// BuiltGameTest is already a gtest fixture, so the parameter comes from WithParamInterface. The
// TEST_F tests below share the class without a parameter and must not call GetParam.
class GameFaultTest : public BuiltGameTest, public ::testing::WithParamInterface<GameCase> {
protected:
    void TearDown() override { Unlock(dir_.Path()); }

    // As Start, but the game meets file permissions as a user does, even when the tests run as root.
    pid_t StartAsAUser(std::vector<std::string> args) {
        // The program's path goes in before the pointers are taken, since an insertion can move
        // the strings that argv points to. err, too, is built before the fork, which leaves the
        // child little to do but system calls.
        args.insert(args.begin(), binary_.string());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string err = (dir_.Path() / "stderr").string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nullFd = open("/dev/null", O_WRONLY);
            // 126 and 127 lie apart from the 0 and 1 expected of the game, so a failed start shows
            // as a wrong exit code. The descriptors survive execv, which returns only on failure.
            if (errFd < 0 || nullFd < 0 || dup2(errFd, STDERR_FILENO) < 0 || dup2(nullFd, STDOUT_FILENO) < 0)
                _exit(126);
            // Done in the child, so the test process keeps its own rights and can read the results
            // and clean up.
            DropFileOverrideForExec();
            execv(argv[0], argv.data());
            _exit(127);
        }
        EXPECT_GT(pid, 0);
        return pid;
    }
    int RunAsAUser(std::vector<std::string> args) { return Wait(StartAsAUser(std::move(args))); }

    std::vector<std::string> Args(const fs::path& data) const {
        return {"--headless", "--frames", "5", "--data-dir", data.string(), "--report", report_.string()};
    }
    std::string Told() const { return Stderr() + Read(data_ / "debug.log"); }

    const fs::path data_ = dir_.Path() / "data";
    const fs::path report_ = dir_.Path() / "report.json";
};

TEST_P(GameFaultTest, StartsOrSaysWhyNotAndNeverCrashes) {
    const GameCase& c = GetParam();
    c.make(data_);
    const int code = RunAsAUser(Args(data_ / c.inside));
    ASSERT_EQ(code, c.exitCode) << "a crash reads as -1; stderr: " << Stderr();
    EXPECT_NE(Told().find(c.told), std::string::npos) << Told();
    // A refused run leaves no report to read; it has to explain itself in exactly one line on
    // stderr.
    if (!c.gems) {
        const std::string told = Stderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "one line: " << told;
        return;
    }
    std::ifstream in(report_);
    // With exceptions off, a missing or broken report parses to a discarded value, which is_object
    // turns down with a message instead of a throw.
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object()) << "no report";
    EXPECT_EQ(report["gems"], *c.gems) << "the gems the player sees";
}

std::string RandomBytes(std::size_t count) {
    // The seed is fixed and the generator's output is laid down by the standard, so the case gets
    // the same bytes in every run.
    std::mt19937 random(99);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

const char* const kMovedAside = "moved it to";

INSTANTIATE_TEST_SUITE_P(
    , GameFaultTest,
    ::testing::Values(GameCase{"TruncatedStore",
                               [](const fs::path& data) {
                                   SeedStore(data);
                                   fs::resize_file(data / "prefs.db", fs::file_size(data / "prefs.db") / 2);
                               },
                               0, 0, kMovedAside},
                      GameCase{"ZeroFilledStore",
                               [](const fs::path& data) {
                                   SeedStore(data);
                                   // file_size is evaluated before WriteBytes truncates the file,
                                   // so the zeros fill the full old length.
                                   WriteBytes(data / "prefs.db", std::string(fs::file_size(data / "prefs.db"), '\0'));
                               },
                               0, 0, kMovedAside},
                      GameCase{"RandomStore",
                               [](const fs::path& data) {
                                   fs::create_directories(data);
                                   WriteBytes(data / "prefs.db", RandomBytes(20000));
                               },
                               0, 0, kMovedAside},
                      GameCase{"ReadOnlyStore",
                               [](const fs::path& data) {
                                   SeedStore(data);
                                   fs::permissions(data / "prefs.db", fs::perms::owner_read);
                               },
                               0, kGems, "changes are held in memory"},
                      // Not even the debug log can be written there: the game tells stderr instead.
                      GameCase{"ReadOnlyDataDirectory",
                               [](const fs::path& data) {
                                   SeedStore(data);
                                   fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
                               },
                               0, kGems, "changes are held in memory"},
                      GameCase{"StoreIsADirectory",
                               [](const fs::path& data) { fs::create_directories(data / "prefs.db"); }, 0, 0,
                               "in memory"},
                      GameCase{"MissingDataDirectory", [](const fs::path&) {}, 0, 0, ""},
                      GameCase{"DataDirectoryIsAPlainFile",
                               [](const fs::path& data) { WriteBytes(data, "not a directory"); }, 1, std::nullopt,
                               "data directory"},
                      GameCase{"DataDirectoryCannotBeMade",
                               [](const fs::path& data) {
                                   // The directory itself exists; the game is pointed at "inside"
                                   // within it, which the missing write permission keeps it from
                                   // making.
                                   fs::create_directories(data);
                                   fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
                               },
                               1, std::nullopt, "data directory", "inside"}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

TEST_F(GameFaultTest, ReadOnlyStoreFileIsNeitherChangedNorMoved) {
    SeedStore(data_);
    fs::permissions(data_ / "prefs.db", fs::perms::owner_read);
    const std::string before = Bytes(data_ / "prefs.db");
    ASSERT_EQ(RunAsAUser({"--headless", "--start", "solo", "--bot", "--games", "1", "--data-dir", data_.string()}), 0)
        << Stderr();
    EXPECT_TRUE(Bytes(data_ / "prefs.db") == before);
    EXPECT_FALSE(HasDamagedFile(data_));
}

TEST_F(GameFaultTest, ASecondGameOnTheSameDirectoryIsRefusedUntilTheFirstEndsEvenByACrash) {
    // So many frames are meant to outlast the test; this game ends by the kill below.
    const pid_t first = Start({"--headless", "--frames", "100000000", "--data-dir", data_.string()});
    ASSERT_GT(first, 0);
    // The debug log is opened after the lock is taken.
    for (int i = 0; i < 400 && !fs::exists(data_ / "debug.log"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The wait above gives up after 400 * 25 ms = 10 s; without the log the second game could
    // start before the first has the lock.
    ASSERT_TRUE(fs::exists(data_ / "debug.log"));
    const std::string logBefore = Read(data_ / "debug.log");

    EXPECT_EQ(Run(Args(data_)), 1);
    EXPECT_EQ(Stderr(), "sticktower: another game is running on the data directory " + data_.string() + "\n");
    EXPECT_FALSE(fs::exists(report_)) << "refused before the run";

    // SIGKILL gives the game no chance to release its lock, so the last run shows that the lock
    // goes with the process.
    ASSERT_EQ(kill(first, SIGKILL), 0);
    // -1 is how Wait reports a child ended by a signal. Waiting also makes sure the first game is
    // gone before the next starts.
    EXPECT_EQ(Wait(first), -1);
    EXPECT_EQ(Run(Args(data_)), 0) << Stderr();
}

}  // namespace
}  // namespace st::test
