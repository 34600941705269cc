/*
 * Checks preference stores in three layers. Typed tests run the same key-value rules against the
 * SQLite store and the in-memory one. The SQLite tests then look at the file: values after a
 * reopen, writes that must survive a killed process, and the fall-back to memory when the path is
 * a directory. The last group damages a file and expects the old bytes set aside under a new name,
 * with an empty working store in their place. Where a test reopens a file, the earlier store is
 * closed or its process is dead.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "runtime/Debug.h"
#include "storage/SqlitePreferenceStore.h"
#include "support/MemoryPreferenceStore.h"

namespace st {
namespace {

using test::DebugCapture;
using test::TempDir;

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so the file ends up holding exactly `bytes` whatever its length was. Binary
// mode keeps newlines and NULs unchanged.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- Behaviour shared by both stores ----

struct SqliteStore {
    static std::unique_ptr<PreferenceStore> Make(const fs::path& dir) {
        return SqlitePreferenceStore::Open(dir / "prefs.db");
    }
};
struct MemoryStore {
    static std::unique_ptr<PreferenceStore> Make(const fs::path&) { return std::make_unique<MemoryPreferenceStore>(); }
};

// Labels the typed suites. Any type other than SqliteStore is called Memory, so a third kind in
// StoreKinds needs its own branch here.
struct StoreNames {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteStore> ? "Sqlite" : "Memory";
    }
};

template <typename Factory>
class PreferenceStoreTest : public ::testing::Test {
protected:
    // Must stay above store_: members are initialised in order, so the path is ready when
    // Factory::Make uses it, and the store is destroyed before the directory object.
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_ = Factory::Make(dir_.Path());
};

using StoreKinds = ::testing::Types<SqliteStore, MemoryStore>;
TYPED_TEST_SUITE(PreferenceStoreTest, StoreKinds, StoreNames);

TYPED_TEST(PreferenceStoreTest, MissingKeyGivesTheCallersDefault) {
    PreferenceStore& store = *this->store_;
    EXPECT_FALSE(store.HasKey("GemsAmount"));
    EXPECT_EQ(store.GetInt("GemsAmount"), 0);
    // The call before this one returned 0 for the same missing key; getting 7 now shows that
    // reading a default does not store it.
    EXPECT_EQ(store.GetInt("GemsAmount", 7), 7);
    EXPECT_EQ(store.GetString("CurrentStickTexture"), "");
    EXPECT_EQ(store.GetString("CurrentStickTexture", "DefaultStickMaterial"), "DefaultStickMaterial");
}

TYPED_TEST(PreferenceStoreTest, RoundTripsIntsAndStrings) {
    PreferenceStore& store = *this->store_;
    const int ints[] = {INT_MIN, -1, 0, 1, INT_MAX};
    for (int value : ints) store.SetInt("int" + std::to_string(value), value);
    // The length 10 counts 3 letters, the NUL and the 6 letters of "inside"; without it the
    // literal would end at the NUL.
    const std::string strings[] = {"",          "DefaultStickMaterial",         "tab\tline\nbreak",
                                   "ünïcødé ✓", std::string("nul\0inside", 10), std::string(100000, 'x')};
    for (std::size_t i = 0; i < std::size(strings); ++i) store.SetString("str" + std::to_string(i), strings[i]);

    // 42 is not among the written values, so a lost key cannot pass for a stored one. With a
    // default of 0, losing "int0" would go unnoticed.
    for (int value : ints) EXPECT_EQ(store.GetInt("int" + std::to_string(value), 42), value);
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        const std::string key = "str" + std::to_string(i);
        EXPECT_TRUE(store.HasKey(key)) << key;  // an empty string is a value, not a missing key
        EXPECT_EQ(store.GetString(key, "default"), strings[i]) << key;
    }

    store.SetInt("GemsAmount", 10);
    store.SetInt("GemsAmount", 3);
    EXPECT_EQ(store.GetInt("GemsAmount"), 3);
}

TYPED_TEST(PreferenceStoreTest, LastSetWinsAcrossKinds) {
    PreferenceStore& store = *this->store_;
    store.SetInt("k", 5);
    store.SetString("k", "five");
    // A key holds one value of one kind: the string replaces the 5, so asking for an int gives the
    // caller's default.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "five");

    store.SetInt("k", 6);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetInt("k"), 6);

    // A string that looks like a number is still a string.
    store.SetString("n", "42");
    EXPECT_EQ(store.GetInt("n", -1), -1);
    EXPECT_EQ(store.GetString("n"), "42");
}

TYPED_TEST(PreferenceStoreTest, DeleteKeyRemovesOnlyThatKey) {
    PreferenceStore& store = *this->store_;
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.DeleteKey("a");
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    EXPECT_EQ(store.GetString("b"), "two");
    store.SetInt("a", 3);
    EXPECT_EQ(store.GetInt("a"), 3);
}

TYPED_TEST(PreferenceStoreTest, KeysAreStoredVerbatim) {
    PreferenceStore& store = *this->store_;
    const std::string keys[] = {
        "",     " ",  "'",    "\"",   "'; DROP TABLE preferences; --", "a%", "a_", "ab", "Key", "key",
        "key ", "?1", "NULL", "ключ", std::string("nul\0x", 5),        "nul"};
    // All keys are written before any is read, with numbers from 100 to 115, so keys that were
    // folded together would show: "Key" holds 108 and would read 109, the number of "key".
    for (std::size_t i = 0; i < std::size(keys); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
    store.SetString("value", "'); DELETE FROM preferences; --");

    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(store.GetInt(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
    }
    EXPECT_EQ(store.GetString("value"), "'); DELETE FROM preferences; --");
    EXPECT_FALSE(store.HasKey("a"));  // no pattern matching on "a%" or "a_"
}

// ---- The SQLite file ----

class PreferenceStoreSqliteTest : public ::testing::Test {
protected:
    TempDir dir_;
    fs::path file_ = dir_.Path() / "data" / "prefs.db";  // "data" does not exist yet
};

TEST_F(PreferenceStoreSqliteTest, ValuesSurviveReopen) {
    DebugCapture debug;
    {
        auto store = SqlitePreferenceStore::Open(file_);
        EXPECT_TRUE(store->IsSaving());
        store->SetInt("GemsAmount", 25);
        store->SetString("CurrentStickTexture", "Marble");
        store->SetInt("ARMode", 1);
        store->SetString("ARMode", "off");
        store->SetInt("RateUsDone", 1);
        store->DeleteKey("RateUsDone");
    }
    debug.Clear();  // the writes' own records
    auto store = SqlitePreferenceStore::Open(file_);
    EXPECT_TRUE(store->IsSaving());
    EXPECT_EQ(store->GetInt("GemsAmount"), 25);
    EXPECT_EQ(store->GetString("CurrentStickTexture"), "Marble");
    EXPECT_EQ(store->GetString("ARMode"), "off");
    EXPECT_EQ(store->GetInt("ARMode", -1), -1);
    EXPECT_FALSE(store->HasKey("RateUsDone"));
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(debug.Lines().empty()) << debug.Lines().front();
}

// Each write runs in a child that kills itself the moment the call returns: nothing after the call
// (destructors, checkpoints, buffered output) gets a chance to help.
TEST_F(PreferenceStoreSqliteTest, EverySetIsDurableWhenItReturns) {
    struct Step {
        const char* what;
        std::function<void(PreferenceStore&)> write;
        std::function<void(const PreferenceStore&)> check;
    };
    // The steps share file_ and build on each other, so their order matters: "overwrite" needs the
    // 5 from "first int", and "delete" removes what "string" wrote.
    const Step steps[] = {
        {"first int", [](PreferenceStore& s) { s.SetInt("GemsAmount", 5); },
         [](const PreferenceStore& s) { EXPECT_EQ(s.GetInt("GemsAmount"), 5); }},
        {"overwrite", [](PreferenceStore& s) { s.SetInt("GemsAmount", 12); },
         [](const PreferenceStore& s) { EXPECT_EQ(s.GetInt("GemsAmount"), 12); }},
        {"string", [](PreferenceStore& s) { s.SetString("CurrentStickTexture", "Marble"); },
         [](const PreferenceStore& s) { EXPECT_EQ(s.GetString("CurrentStickTexture"), "Marble"); }},
        {"kind change", [](PreferenceStore& s) { s.SetString("GemsAmount", "lots"); },
         [](const PreferenceStore& s) { EXPECT_EQ(s.GetInt("GemsAmount", -1), -1); }},
        {"int max", [](PreferenceStore& s) { s.SetInt("TotalGameCount", INT_MAX); },
         [](const PreferenceStore& s) { EXPECT_EQ(s.GetInt("TotalGameCount"), INT_MAX); }},
        {"delete", [](PreferenceStore& s) { s.DeleteKey("CurrentStickTexture"); },
         [](const PreferenceStore& s) { EXPECT_FALSE(s.HasKey("CurrentStickTexture")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Opened after the fork because an SQLite connection must not be carried into a child
            // process. The parent's store from the previous step is local to the loop body and
            // already gone.
            auto store = SqlitePreferenceStore::Open(file_);
            // _exit skips destructors and exit handlers, so the child does not run on into gtest's
            // shutdown. Codes 3 and 4 both fail the signal check below, which prints the status.
            if (!store->IsSaving()) _exit(3);
            step.write(*store);
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        // Waiting for the child guarantees that it is dead, and its file locks released, before
        // the parent opens the same file.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        auto store = SqlitePreferenceStore::Open(file_);
        ASSERT_TRUE(store->IsSaving());
        step.check(*store);
    }
}

TEST_F(PreferenceStoreSqliteTest, PathThatIsNotAFileFallsBackToMemory) {
    fs::create_directories(file_);
    DebugCapture debug;
    auto store = SqlitePreferenceStore::Open(file_);
    EXPECT_FALSE(store->IsSaving());
    EXPECT_TRUE(debug.Has("in memory"));
    EXPECT_TRUE(fs::is_directory(file_));  // never moved: only regular files are set aside
    store->SetInt("GemsAmount", 9);
    EXPECT_EQ(store->GetInt("GemsAmount"), 9);
}

// ---- Damaged files ----

// A real store holding enough values to span several pages.
void MakeRealStore(const fs::path& file) {
    // 300 values of 100 bytes are 30000 bytes, over seven pages at SQLite's default page size of
    // 4096. The store closes on return, before the damage is done.
    auto store = SqlitePreferenceStore::Open(file);
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

std::string RandomBytes(std::size_t count) {
    std::mt19937 random(1234);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

struct DamageCase {
    // Becomes the test's name suffix through the generator at the end, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    std::function<void(const fs::path&)> damage;
    bool withCompanions;  // also leaves stale -wal and -shm files next to it
};

class PreferenceStoreDamagedTest : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDir dir_;
    fs::path file_ = dir_.Path() / "prefs.db";
};

TEST_P(PreferenceStoreDamagedTest, IsMovedAsideAndTheStoreStartsEmpty) {
    GetParam().damage(file_);
    std::map<std::string, std::string> before;  // suffix -> bytes
    if (GetParam().withCompanions) {
        WriteBytes(file_.string() + "-wal", "stale wal");
        WriteBytes(file_.string() + "-shm", "stale shm");
    }
    // Taken before Open, which moves these files. Files that do not exist get no entry, so the
    // comparison below asks just for what was there.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = file_.string() + suffix;
        if (fs::exists(path)) before[suffix] = ReadBytes(path);
    }

    DebugCapture debug;
    auto store = SqlitePreferenceStore::Open(file_);
    ASSERT_TRUE(store->IsSaving());
    EXPECT_FALSE(store->HasKey("key0"));
    EXPECT_FALSE(store->HasKey("x"));

    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix. Leaving out the companions means one match per
        // set-aside database, even when three files moved.
        if (name.rfind("prefs.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            moved.push_back(entry.path());
        }
    }
    ASSERT_EQ(moved.size(), 1u);
    // The file and its WAL move as found; the -shm index is scratch that SQLite may rebuild.
    for (const auto& [suffix, bytes] : before) {
        // Companions must keep their suffix after the new name, because SQLite finds a database's
        // WAL by that naming.
        const fs::path path = moved[0].string() + suffix;
        if (suffix == "-shm") {
            EXPECT_TRUE(fs::exists(path));
        } else {
            EXPECT_TRUE(ReadBytes(path) == bytes) << "suffix '" << suffix << "' changed";
        }
    }
    EXPECT_TRUE(debug.Has("moved", moved[0].filename().string()));

    store->SetInt("GemsAmount", 4);
    // Closed before the log is cleared, so that what remains in the log comes from the second open
    // alone. That open must find a sound file and move nothing.
    store.reset();
    debug.Clear();
    store = SqlitePreferenceStore::Open(file_);
    EXPECT_EQ(store->GetInt("GemsAmount"), 4);
    EXPECT_TRUE(debug.Lines().empty()) << debug.Lines().front();
}

INSTANTIATE_TEST_SUITE_P(
    , PreferenceStoreDamagedTest,
    ::testing::Values(DamageCase{"GarbageOverAStore",
                                 [](const fs::path& file) {
                                     MakeRealStore(file);
                                     // file_size runs while the arguments are evaluated, before
                                     // WriteBytes truncates, so the garbage has the same length as
                                     // the store it replaces.
                                     WriteBytes(file, RandomBytes(fs::file_size(file)));
                                 },
                                 true},
                      DamageCase{"TruncatedToHalf",
                                 [](const fs::path& file) {
                                     MakeRealStore(file);
                                     fs::resize_file(file, fs::file_size(file) / 2);
                                 },
                                 false},
                      DamageCase{"TruncatedInsideTheHeader",
                                 [](const fs::path& file) {
                                     MakeRealStore(file);
                                     // SQLite's header is 100 bytes long; 40 keeps its opening
                                     // signature but cuts off the rest.
                                     fs::resize_file(file, 40);
                                 },
                                 false},
                      DamageCase{"ForeignDatabase",
                                 [](const fs::path& file) {
                                     // A healthy SQLite file with another program's table in it:
                                     // the store must set aside what is not its own, not only what
                                     // is corrupt.
                                     sqlite3* db = nullptr;
                                     ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                                     ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES(1);",
                                                            nullptr, nullptr, nullptr),
                                               SQLITE_OK);
                                     sqlite3_close(db);
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace st
