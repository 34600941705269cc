/*
 * Checks the path of an analytics event twice: through the LogsManager facade into an in-memory
 * recorder, then through the JSON lines services into files of a temporary directory. The facade
 * keeps its primary and secondary service in static state, so a test that installs its own must
 * clear them before they are destroyed. The recorder tests look at order, parameter types, missing
 * services and services that throw. The file tests read the lines back and check their exact text,
 * key secrecy, concurrent writers, invalid text, appending and a directory that cannot be written.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestHelpers.h"
#include "analytics/JsonLinesAnalytics.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "support/AnalyticsRecorder.h"

namespace st {
namespace {

using test::DebugCapture;
using test::TempDir;

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty list, so the size check in the calling
// test fails instead of an exception ending it.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- The facade, seen through the recorder ----

class LogsManagerTest : public ::testing::Test {
protected:
    // One recorder plays both roles, so the calls of both services land in a single list and their
    // order can be compared. TearDown takes the pointers back while the recorder still exists.
    void SetUp() override { LogsManager::SetServices(&recorder_, &recorder_); }
    void TearDown() override { LogsManager::SetServices(nullptr, nullptr); }

    AnalyticsRecorder recorder_;
};

TEST_F(LogsManagerTest, EventWithoutParametersGoesToPrimaryThenSecondaryWithNoMap) {
    LogsManager::LogEvent("GoToShop");
    EXPECT_EQ(recorder_.Calls(), (std::vector<std::string>{"primary GoToShop", "secondary GoToShop"}));
    ASSERT_EQ(recorder_.SecondaryEvents().size(), 1u);
    // An event logged without parameters must arrive with no map at all, which is not the same as
    // an empty map.
    EXPECT_FALSE(recorder_.SecondaryEvents()[0].params.has_value());
}

TEST_F(LogsManagerTest, ParametersReachTheSecondaryWithTheirTypes) {
    LogsManager::LogEvent("GameOver", AnalyticsParams{{"game_mode", "stack_tower"}, {"score", 12}});
    LogsManager::LogEvent("SwitchAR", AnalyticsParams{{"game_mode", "solo"}, {"available", false}});
    LogsManager::LogEvent("HomePage", AnalyticsParams{});  // an empty map is still a map

    EXPECT_EQ(recorder_.PrimaryEvents(), (std::vector<std::string>{"GameOver", "SwitchAR", "HomePage"}));
    const auto& events = recorder_.SecondaryEvents();
    ASSERT_EQ(events.size(), 3u);
    ASSERT_TRUE(events[0].params.has_value());
    const AnalyticsParams& over = *events[0].params;
    ASSERT_EQ(over.size(), 2u);
    // The alternative is asserted before the value is read, as std::get throws on the wrong one.
    // The check matters for text above all: a string literal can convert to bool in C++.
    ASSERT_TRUE(std::holds_alternative<std::string>(over.at("game_mode")));
    EXPECT_EQ(std::get<std::string>(over.at("game_mode")), "stack_tower");
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(over.at("score")));
    EXPECT_EQ(std::get<std::int32_t>(over.at("score")), 12);

    ASSERT_TRUE(events[1].params.has_value());
    ASSERT_TRUE(std::holds_alternative<std::string>(events[1].params->at("game_mode")));
    ASSERT_TRUE(std::holds_alternative<bool>(events[1].params->at("available")));
    EXPECT_FALSE(std::get<bool>(events[1].params->at("available")));

    ASSERT_TRUE(events[2].params.has_value());
    EXPECT_TRUE(events[2].params->empty());
}

TEST_F(LogsManagerTest, MissingServicesAreSkipped) {
    // SetUp has installed the recorder, so it is removed first; an empty call list then shows that
    // the event went nowhere.
    LogsManager::SetServices(nullptr, nullptr);
    EXPECT_EQ(LogsManager::Secondary(), nullptr);
    LogsManager::LogEvent("GoToShop");
    EXPECT_TRUE(recorder_.Calls().empty());

    // Each role is now filled alone. Two events therefore leave two calls in total, one for each
    // role, instead of four.
    LogsManager::SetServices(&recorder_, nullptr);
    LogsManager::LogEvent("NewGame");
    LogsManager::SetServices(nullptr, &recorder_);
    EXPECT_EQ(LogsManager::Secondary(), &recorder_);
    LogsManager::LogEvent("Restart");
    EXPECT_EQ(recorder_.Calls(), (std::vector<std::string>{"primary NewGame", "secondary Restart"}));
}

// The primary throws a standard exception and the secondary a plain int, so a handler for
// std::exception alone would let the second one through.
class ThrowingService final : public PrimaryAnalyticsService, public SecondaryAnalyticsService {
public:
    void LogEvent(std::string_view) override { throw std::runtime_error("primary is down"); }
    void SetDebugLogging(bool) override {}
    void Initialize(std::string_view) override {}
    void LogEvent(std::string_view, const AnalyticsParams*) override { throw 42; }
};

TEST_F(LogsManagerTest, AFailingServiceIsContainedAndTheOtherStillHearsTheEvent) {
    ThrowingService failing;
    DebugCapture debug;

    // The primary is called first, so an exception escaping from it would keep NewGame from the
    // secondary. The second half swaps the roles, with GameOver sent to a failing secondary.
    LogsManager::SetServices(&failing, &recorder_);
    EXPECT_NO_THROW(LogsManager::LogEvent("NewGame", AnalyticsParams{{"game_mode", "pvp"}}));
    LogsManager::SetServices(&recorder_, &failing);
    EXPECT_NO_THROW(LogsManager::LogEvent("GameOver"));

    EXPECT_EQ(recorder_.Calls(), (std::vector<std::string>{"secondary NewGame", "primary GameOver"}));
    EXPECT_TRUE(debug.Has("primary", "primary is down"));
    // A thrown int carries no message, so the debug line is recognised by the role and the event
    // name.
    EXPECT_TRUE(debug.Has("secondary", "GameOver"));
}

// ---- The JSON lines files ----

constexpr std::string_view kKey = "5f1c9e0a7b3d42e8a6c0f9b1d2e7a4c3";

class AnalyticsJsonLinesTest : public ::testing::Test {
protected:
    fs::path PrimaryFile() const { return dir_.Path() / JsonLinesPrimaryAnalytics::kFileName; }
    fs::path SecondaryFile() const { return dir_.Path() / JsonLinesSecondaryAnalytics::kFileName; }

    TempDir dir_;
};

TEST_F(AnalyticsJsonLinesTest, FacadeWritesNameOnlyToPrimaryAndTypedPropertiesToSecondary) {
    {
        // The block ends the lives of both writers before their files are read, and the facade
        // lets go of them before that.
        JsonLinesPrimaryAnalytics primary(dir_.Path());
        JsonLinesSecondaryAnalytics secondary(dir_.Path());
        LogsManager::SetServices(&primary, &secondary);
        LogsManager::LogEvent("GoToShop");
        LogsManager::LogEvent("GameOver", AnalyticsParams{{"game_mode", "solo"}, {"score", 12}, {"available", false}});
        LogsManager::SetServices(nullptr, nullptr);
    }
    EXPECT_EQ(ReadLines(PrimaryFile()),
              (std::vector<std::string>{R"({"event":"GoToShop"})", R"({"event":"GameOver"})"}));
    // Properties come out in name order, not in the order given: game_mode, score, available
    // becomes available, game_mode, score. An event without a map is written with null.
    EXPECT_EQ(ReadLines(SecondaryFile()),
              (std::vector<std::string>{
                  R"({"event":"GoToShop","properties":null})",
                  R"({"event":"GameOver","properties":{"available":false,"game_mode":"solo","score":12}})"}));
}

// A failing check names the place, never the key.
void ExpectNoPartOfKey(std::string_view text, std::string_view key, std::string_view where) {
    // Slides a window of eight characters over the key, so a fragment is found as well as the
    // whole: 32 characters give 25 windows, from 0 to 24. Adding 8 to i, instead of taking it from
    // the unsigned size, keeps a shorter key from wrapping round; such a key is not checked at
    // all.
    for (std::size_t i = 0; i + 8 <= key.size(); ++i) {
        EXPECT_EQ(text.find(key.substr(i, 8)), std::string_view::npos) << where << " holds part of the key";
    }
}

TEST_F(AnalyticsJsonLinesTest, TheApiKeyNeverReachesAFileOrTheDebugLog) {
    struct Case {
        std::string key;
        bool wellFormed;
    };
    const Case cases[] = {
        {std::string(kKey), true},
        {"5F1C9E0A7B3D42E8A6C0F9B1D2E7A4C3", false},   // upper case
        {std::string(kKey.substr(0, 31)), false},      // one short
        {"5f1c9e0a7b3d42e8a6c0f9b1d2e7a4c3 ", false},  // trailing space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wellFormed ? "well-formed key" : "malformed key");
        // Directory and capture are new for each key. The services append, so a shared directory
        // would give the second case four lines instead of two, and an old warning could answer
        // for a new one.
        TempDir dir;
        DebugCapture debug;
        {
            JsonLinesPrimaryAnalytics primary(dir.Path());
            JsonLinesSecondaryAnalytics secondary(dir.Path());
            secondary.SetDebugLogging(true);
            secondary.Initialize(c.key);
            primary.LogEvent("HomePage");
            const AnalyticsParams params{{"total", 3}};
            secondary.LogEvent("GemsLoaded", &params);
        }
        const auto secondaryLines = ReadLines(dir.Path() / JsonLinesSecondaryAnalytics::kFileName);
        ASSERT_EQ(secondaryLines.size(), 2u);
        // The line written by Initialize comes before the event and holds the verdict on the key's
        // form, nothing else.
        EXPECT_EQ(secondaryLines[0], c.wellFormed ? R"({"initialize":{"key_well_formed":true}})"
                                                  : R"({"initialize":{"key_well_formed":false}})");
        EXPECT_EQ(debug.Has("malformed"), !c.wellFormed);
        EXPECT_TRUE(debug.Has(R"({"event":"GemsLoaded","properties":{"total":3}})"));  // debug logging is on

        for (const std::string& line : secondaryLines) ExpectNoPartOfKey(line, c.key, "the secondary file");
        for (const std::string& line : ReadLines(dir.Path() / JsonLinesPrimaryAnalytics::kFileName)) {
            ExpectNoPartOfKey(line, c.key, "the primary file");
        }
        for (const std::string& line : debug.Lines()) ExpectNoPartOfKey(line, c.key, "the debug log");
    }
}

TEST_F(AnalyticsJsonLinesTest, ConcurrentWritersKeepLinesWholeAndCounted) {
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    JsonLinesPrimaryAnalytics primary(dir_.Path());
    {
        JsonLinesSecondaryAnalytics secondary(dir_.Path());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread takes t by value because the loop changes it while threads are running.
            // The rest is held by reference and outlives the threads, as they are joined inside
            // the block.
            threads.emplace_back([&, t] {
                const std::string name = "Event" + std::to_string(t);
                // Each thread fills 200 characters with its own letter, 'a' to 'd', so the lines
                // are long and a mix of two writers would be easier to see.
                const AnalyticsParams params{{"game_mode", std::string(200, 'a' + t)}, {"score", t}};
                for (int i = 0; i < kEach; ++i) {
                    primary.LogEvent(name);
                    secondary.LogEvent(name, &params);
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }

    // Each of the four names is expected 250 times, so 1000 lines in each file. The in-memory
    // counts and the parsed files are held against the same map, which shows lost lines as well as
    // doubled ones.
    std::map<std::string, int> expected;
    for (int t = 0; t < kThreads; ++t) expected["Event" + std::to_string(t)] = kEach;
    EXPECT_EQ(primary.Counts(), expected);

    for (const fs::path& file : {PrimaryFile(), SecondaryFile()}) {
        std::map<std::string, int> seen;
        for (const std::string& line : ReadLines(file)) {
            // With exceptions turned off, parse returns a discarded value for broken text, so the
            // failure can name the file.
            const auto json = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << file.filename() << ": torn line";
            ++seen[json.at("event").get<std::string>()];
        }
        EXPECT_EQ(seen, expected) << file.filename();
    }
}

TEST_F(AnalyticsJsonLinesTest, InvalidUtf8FromANetworkMessageIsWrittenNotThrown) {
    JsonLinesSecondaryAnalytics secondary(dir_.Path());
    // The byte 0xff occurs nowhere in valid UTF-8, and nlohmann's dump throws on such text unless
    // told to replace or ignore it. What becomes of the byte is left open: the line must parse and
    // its other property must survive.
    const AnalyticsParams params{{"type", "banner"}, {"error", "bad \xff byte"}};
    EXPECT_NO_THROW(secondary.LogEvent("AdFailedToLoad", &params));

    // The service is still alive here, so the line must be in the file once LogEvent has returned.
    const auto lines = ReadLines(SecondaryFile());
    ASSERT_EQ(lines.size(), 1u);
    const auto json = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(json["properties"]["type"], "banner");
}

TEST_F(AnalyticsJsonLinesTest, ANewRunAppendsToTheFiles) {
    // Each pass stands for one run, with the service destroyed at its end. Opening the file afresh
    // without appending would leave ShopPage alone.
    for (const char* name : {"HomePage", "ShopPage"}) {
        JsonLinesPrimaryAnalytics primary(dir_.Path());
        primary.LogEvent(name);
    }
    EXPECT_EQ(ReadLines(PrimaryFile()),
              (std::vector<std::string>{R"({"event":"HomePage"})", R"({"event":"ShopPage"})"}));
}

TEST_F(AnalyticsJsonLinesTest, AnUnwritableDirectoryCostsTheLinesNotTheCaller) {
    // A regular file stands where the directory should be, so opening anything beneath it fails
    // whatever rights the user has.
    const fs::path notADirectory = dir_.Path() / "file";
    std::ofstream(notADirectory) << "x";
    DebugCapture debug;
    JsonLinesPrimaryAnalytics primary(notADirectory);
    JsonLinesSecondaryAnalytics secondary(notADirectory);
    EXPECT_NO_THROW(primary.LogEvent("HomePage"));
    EXPECT_NO_THROW(secondary.LogEvent("HomePage", nullptr));
    EXPECT_TRUE(debug.Has("cannot open", JsonLinesPrimaryAnalytics::kFileName));
    EXPECT_TRUE(debug.Has("cannot open", JsonLinesSecondaryAnalytics::kFileName));
    // The event is counted even though its line could not be written.
    EXPECT_EQ(primary.Counts(), (std::map<std::string, int>{{"HomePage", 1}}));
}

}  // namespace
}  // namespace st
