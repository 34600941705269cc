// The store's write records in the debug log, read back as the crash check reads them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "crash/WriteLogReader.h"
#include "storage/SqlitePreferenceStore.h"

namespace st {
namespace {

using test::LoggedValue;
using test::WriteLogReader;

// These tests check that the store's debug-log records are enough to work out which values it may
// hold, even if the log stops in the middle of a write. Two tests run the real
// SqlitePreferenceStore under a DebugCapture; the others feed handwritten lines to WriteLogReader.
// A write is a pair of records, a start and an outcome, and the reader turns the pairs into a list
// of allowed values for each key. Lines must be fed in the order they were logged, since an
// outcome belongs to an earlier start.
LoggedValue Int(long long n) { return {LoggedValue::Kind::Int, n, {}}; }
LoggedValue Str(std::string s) { return {LoggedValue::Kind::String, 0, std::move(s)}; }
// Stands for a key that has no value, whether it was deleted or its first write never finished.
const LoggedValue kAbsent{};

WriteLogReader Read(const std::vector<std::string>& lines) {
    WriteLogReader reader;
    for (const std::string& line : lines) reader.Feed(line);
    return reader;
}

TEST(StoreWriteLogTest, TheRealStoresRecordsReadBackAsTheValuesItHolds) {
    test::TempDir dir;
    // Created before the store is opened, so that no record is missed.
    test::DebugCapture debug;
    auto store = SqlitePreferenceStore::Open(dir.Path() / "prefs.db");
    store->SetInt("GemsAmount", 25);
    // The digits of INT_MIN without the sign do not fit in an int, which catches a reader that
    // parses them first and negates afterwards.
    store->SetInt("TotalGameCount", INT_MIN);
    // Holds quotes, a backslash, a newline, a tab, a control byte and a two-byte UTF-8 character.
    // An unescaped newline would split the record over two lines.
    const std::string tricky = "[\"a\\\"b\",\n\t\x01 \xc3\xa9]";
    store->SetString("StickTexturesUnlocked", tricky);
    store->SetString("CurrentStickTexture", "");
    store->SetString("Odd \"key\"\n", "x");
    store->SetInt("RateUsDone", 1);
    store->DeleteKey("RateUsDone");
    store->SetInt("GemsAmount", 30);

    const WriteLogReader reader = Read(debug.Lines());
    EXPECT_TRUE(reader.Errors().empty()) << reader.Errors().front();
    // Seven sets and one delete. GemsAmount counts twice here but has only its last value, 30, in
    // the map below.
    EXPECT_EQ(reader.Finished(), 8);
    EXPECT_EQ(reader.CutShort(), 0);
    using Values = std::vector<LoggedValue>;
    EXPECT_EQ(reader.Allowed(), (std::map<std::string, Values>{{"GemsAmount", Values{Int(30)}},
                                                               {"TotalGameCount", Values{Int(INT_MIN)}},
                                                               {"StickTexturesUnlocked", Values{Str(tricky)}},
                                                               {"CurrentStickTexture", Values{Str("")}},
                                                               {"Odd \"key\"\n", Values{Str("x")}},
                                                               {"RateUsDone", Values{kAbsent}}}));
}

TEST(StoreWriteLogTest, ValuesOfKeysNamedLikeSecretsNeverReachTheLog) {
    test::TempDir dir;
    test::DebugCapture debug;
    auto store = SqlitePreferenceStore::Open(dir.Path() / "prefs.db");
    // The three names end in key, token and secret with different capitals, so the match has to
    // ignore case.
    for (const char* key : {"AnalyticsApiKey", "session_token", "ClientSECRET"}) store->SetString(key, "hunter2");
    // Integers take a different setter, so hiding is checked for them separately.
    store->SetInt("PinKey", 4321);
    store->SetString("Keyboard", "visible");  // a key in the middle of a name is not a secret
    EXPECT_EQ(store->GetString("AnalyticsApiKey"), "hunter2") << "hidden from the log, still stored";
    EXPECT_FALSE(debug.Has("hunter2"));
    EXPECT_FALSE(debug.Has("4321"));
    EXPECT_TRUE(debug.Has("\"Keyboard\" = \"visible\""));
    const auto allowed = Read(debug.Lines()).Allowed();
    // The one key left is Keyboard.
    EXPECT_EQ(allowed.size(), 1u) << "hidden values cannot be checked, so they are left out";
}

// What the store may hold after a log ends, for the records a crash can leave.
TEST(StoreWriteLogTest, AWriteCutShortAllowsEitherValueAndAFailedOneKeepsTheOld) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // The order matters in the comparison: the old value comes first, then the one being
        // written.
        std::vector<LoggedValue> gems;  // allowed for "GemsAmount"
        int cutShort;
    };
    // In the third case 5 is stored and 9 only started; the set of another key shows that the
    // write of 9 was cut, so 5 and 9 are both allowed. In the fourth, 7 is stored after the cut
    // write of 9, so only 7 remains, yet the cut is still counted. A reported failure is an
    // outcome, so it is not counted as cut short.
    const Case cases[] = {
        {"finished", {R"(Preferences: set "GemsAmount" = 5)", R"(Preferences: stored "GemsAmount")"}, {Int(5)}, 0},
        {"cut at the end", {R"(Preferences: set "GemsAmount" = 5)"}, {kAbsent, Int(5)}, 1},
        {"cut, then the next run wrote another key",
         {R"(Preferences: set "GemsAmount" = 5)", R"(Preferences: stored "GemsAmount")",
          R"(Preferences: set "GemsAmount" = 9)", R"(Preferences: set "TotalGameCount" = 1)",
          R"(Preferences: stored "TotalGameCount")"},
         {Int(5), Int(9)},
         1},
        {"cut, then written again",
         {R"(Preferences: set "GemsAmount" = 9)", R"(Preferences: set "GemsAmount" = 7)",
          R"(Preferences: stored "GemsAmount")"},
         {Int(7)},
         1},
        {"failed",
         {R"(Preferences: set "GemsAmount" = 5)", R"(Preferences: stored "GemsAmount")",
          R"(Preferences: set "GemsAmount" = 6)", R"(Preferences: could not store "GemsAmount": disk I/O error)"},
         {Int(5)},
         0},
        {"deleted",
         {R"(Preferences: set "GemsAmount" = 5)", R"(Preferences: stored "GemsAmount")",
          R"(Preferences: delete "GemsAmount")", R"(Preferences: deleted "GemsAmount")"},
         {kAbsent},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteLogReader reader = Read(c.lines);
        EXPECT_TRUE(reader.Errors().empty());
        EXPECT_EQ(reader.Allowed().at("GemsAmount"), c.gems);
        EXPECT_EQ(reader.CutShort(), c.cutShort);
    }
}

TEST(StoreWriteLogTest, RecordsThatDoNotFitMakeTheLogUnusable) {
    // Each line is read by a fresh reader, so an error can come only from that line.
    for (const char* line : {R"(Preferences: stored "GemsAmount")",       // no start
                             R"(Preferences: set "GemsAmount" = 5x)",     // not a number
                             R"(Preferences: set "GemsAmount" = "open)",  // unterminated
                             R"(Preferences: set GemsAmount = 5)"}) {     // unquoted key
        SCOPED_TRACE(line);
        EXPECT_FALSE(Read({line}).Errors().empty());
    }
    // Other messages pass without error, even one that starts with the same prefix as the records.
    EXPECT_TRUE(Read({"Preferences: values are kept in memory for this run only", "GameOver"}).Errors().empty());
}

}  // namespace
}  // namespace st
