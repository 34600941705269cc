// A full disk is not a damaged store: the values on it are shown, nothing is moved aside, the run's
// changes are held in memory and written once there is room again. On a real (small) tmpfs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "BuiltGameTest.h"
#include "TestHelpers.h"
#include "crash/WriteLogReader.h"
#include "storage/SqlitePreferenceStore.h"
#include "support/SmallTmpfs.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

// Unlike the -1 that StoredGems falls back to, so a lost value shows up as a mismatch.
constexpr int kGems = 777;
constexpr std::size_t kDiskBytes = 256 * 1024;

// The store is a local, so it is closed again on return and both values are in the file before a
// test fills the disk.
void SeedStore(const fs::path& dir) {
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
    store->SetInt("GemsAmount", kGems);
    store->SetString("CurrentStickTexture", "DefaultStickMaterial");
}

// rfind with position 0 can match at the start of the name alone, which makes it a prefix test.
// Whatever follows the dash is ignored.
bool HasDamagedFile(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) return true;
    return false;
}

// Opens the file afresh, so it reports what was really written and not what another store object
// holds in memory. A missing key gives -1.
int StoredGems(const fs::path& dir) { return SqlitePreferenceStore::Open(dir / "prefs.db")->GetInt("GemsAmount", -1); }

struct FullCase {
    const char* name;
    bool fullBeforeOpen;  // else the disk fills while the store is open
    bool roomReturns;     // before the store closes
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class FullDiskStoreTest : public ::testing::TestWithParam<FullCase> {
protected:
    // A skip in SetUp also keeps the test body from running, so a machine that cannot provide the
    // tmpfs does not report a failure.
    void SetUp() override {
        if (!disk_.Failure().empty()) GTEST_SKIP() << "no tmpfs to fill: " << disk_.Failure();
    }
    // Declaration order matters: the disk lies inside dir_ and data_ is built from the disk's
    // path. Destruction runs backwards, so the disk goes before the directory that holds it.
    TempDir dir_;
    SmallTmpfs disk_{dir_.Path() / "disk", kDiskBytes};
    const fs::path data_ = disk_.Path() / "data";
};

TEST_P(FullDiskStoreTest, ShowsTheStoredValuesMovesNothingAndWritesTheHeldOnesWhenThereIsRoom) {
    const FullCase& c = GetParam();
    fs::create_directories(data_);
    // Set up before seeding, so that the log handed to the reader below holds the seed's lines as
    // well as those of the held changes.
    DebugCapture debug;
    SeedStore(data_);
    {
        if (c.fullBeforeOpen) disk_.Fill();
        auto store = SqlitePreferenceStore::Open(data_ / "prefs.db");
        if (!c.fullBeforeOpen) {
            EXPECT_TRUE(store->IsSaving());
            disk_.Fill();
        }
        EXPECT_EQ(store->GetInt("GemsAmount"), kGems) << "the stored gems, not an empty store's";
        // One change and one deletion, because both kinds have to be held and later either written
        // or lost together. The gems go from 777 to 782.
        store->SetInt("GemsAmount", kGems + 5);
        store->DeleteKey("CurrentStickTexture");
        EXPECT_FALSE(store->IsSaving());
        EXPECT_EQ(store->GetInt("GemsAmount"), kGems + 5) << "a held change reads back";
        EXPECT_FALSE(store->HasKey("CurrentStickTexture"));
        // A retry on a disk that is still full must keep the changes held and must not report the
        // store as saving.
        store->RetryWrites();
        EXPECT_FALSE(store->IsSaving()) << "still no room";
        if (c.roomReturns) {
            disk_.Free();
            store->RetryWrites();
            EXPECT_TRUE(store->IsSaving());
        }
    }
    // The store is closed by now. In the cases without room this comes too late for the held
    // changes, but it lets the checks below open the file on a disk that has space.
    disk_.Free();
    EXPECT_FALSE(HasDamagedFile(data_));
    // 782 if room came back while the store was open, otherwise the seeded 777. The deletion
    // follows the same rule: the texture key survives exactly when the changes were lost.
    EXPECT_EQ(StoredGems(data_), c.roomReturns ? kGems + 5 : kGems);
    EXPECT_EQ(SqlitePreferenceStore::Open(data_ / "prefs.db")->HasKey("CurrentStickTexture"), !c.roomReturns);
    if (!c.roomReturns) {
        EXPECT_TRUE(debug.Has("could not be written and are lost")) << "said, not silent";
    }

    // The crash checker's reading of the log agrees with what the file holds.
    WriteLogReader reader;
    for (const std::string& line : debug.Lines()) reader.Feed(line);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(reader.Errors().empty()) << reader.Errors().front();
    const auto allowed = reader.Allowed();
    // Fatal, because at() below would throw for an absent key.
    ASSERT_TRUE(allowed.count("GemsAmount"));
    const LoggedValue stored{LoggedValue::Kind::Int, StoredGems(data_), {}};
    // The log may leave several values possible for a key, so the stored one has to be among them,
    // not equal to a single expected value.
    EXPECT_NE(std::find(allowed.at("GemsAmount").begin(), allowed.at("GemsAmount").end(), stored),
              allowed.at("GemsAmount").end());
}

// The four cases are the product of the two flags. The empty first argument leaves the suite name
// without a prefix, and the lambda makes the case name the test's suffix.
INSTANTIATE_TEST_SUITE_P(, FullDiskStoreTest,
                         ::testing::Values(FullCase{"FullAtStartRoomReturns", true, true},
                                           FullCase{"FullAtStartNeverRoom", true, false},
                                           FullCase{"FillsDuringTheRunRoomReturns", false, true},
                                           FullCase{"FillsDuringTheRunNeverRoom", false, false}),
                         [](const ::testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

class FullDiskGameTest : public BuiltGameTest {
protected:
    // A skip inside the base SetUp returns from that function alone, so it has to be asked for
    // here before going on.
    void SetUp() override {
        BuiltGameTest::SetUp();
        if (IsSkipped()) return;
        if (!disk_.Failure().empty()) GTEST_SKIP() << "no tmpfs to fill: " << disk_.Failure();
    }
    // Room for the run's logs once it is freed.
    SmallTmpfs disk_{dir_.Path() / "disk", 4 * kDiskBytes};
    // The game's data lies on the small disk but its report outside it, so a full disk cannot
    // spoil the report.
    const fs::path data_ = disk_.Path() / "data";
    const fs::path report_ = dir_.Path() / "report.json";
};

// The player plays on a full disk, then room comes back while the game runs.
TEST_F(FullDiskGameTest, GemsEarnedWhileTheDiskIsFullAreStoredOnceThereIsRoom) {
    fs::create_directories(data_);
    SeedStore(data_);
    disk_.Fill();
    // Stack tower games: many short ones, each ending with gems written.
    const pid_t game = Start({"--headless", "--start", "stack", "--bot", "--games", "60", "--seed", "1", "--data-dir",
                              data_.string(), "--report", report_.string(), "--verbose"});
    ASSERT_GT(game, 0);
    // The first game's gems are held: the disk is full.
    bool held = false;
    // Polls for at most 6000 waits of 5 ms, about 30 seconds, and stops as soon as the message
    // appears.
    for (int i = 0; i < 6000 && !held; ++i) {
        held = Stderr().find("could not store \"GemsAmount\"") != std::string::npos;
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    disk_.Free();
    // Not fatal, so the game is still waited for when the message never came. The disk is freed
    // first in either case.
    EXPECT_TRUE(held) << Stderr().substr(0, 2000);
    ASSERT_EQ(Wait(game), 0) << Stderr().substr(0, 2000);

    std::ifstream in(report_);
    // The false turns off exceptions: an absent or broken report gives a discarded value, which
    // the is_object check catches.
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    int earned = 0;
    // Rounded down per game and then summed: scores of 12 and 13 earn 2 + 2 = 4 gems, while
    // dividing their total of 25 would give 5.
    for (const auto& score : report["scores"]) earned += score.get<int>() / 5;
    EXPECT_EQ(report["gems"], kGems + earned) << "the run started from the stored gems";
    EXPECT_GT(earned, 0);
    EXPECT_EQ(StoredGems(data_), kGems + earned) << "and stored what it earned";
    EXPECT_FALSE(HasDamagedFile(data_));
    EXPECT_NE(Stderr().find("cannot be saved"), std::string::npos) << "told on the console too";
}

}  // namespace
}  // namespace st::test
