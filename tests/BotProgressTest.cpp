// The built game's built-in players when they get nowhere: a run that waits for what never comes
// ends after a minute of game time, saying why; slow play and advertisements that fail only now
// and then play on to the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuiltGameTest.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

class BotProgressTest : public BuiltGameTest {
protected:
    int RunBot(std::vector<std::string> args) {
        fs::remove_all(data_);
        args.insert(args.begin(), {"--headless", "--data-dir", data_.string(), "--report", report_.string()});
        return Run(args);
    }
    nlohmann::json Report() const {
        std::ifstream in(report_);
        return nlohmann::json::parse(in, nullptr, false);
    }
    static std::string Joined(const std::vector<std::string>& args) {
        std::string s;
        for (const auto& a : args) s += a + ' ';
        return s;
    }

    const fs::path data_ = dir_.Path() / "data";
    const fs::path report_ = dir_.Path() / "report.json";
};

TEST_F(BotProgressTest, APlayerThatGetsNowhereStopsAfterAMinuteSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* waiting;
    };
    const Case cases[] = {
        {{"--start", "shop", "--ad-load-fail", "1"}, "an advertisement"},
        {{"--start", "shop", "--ad-show-fail", "1"}, "an advertisement"},
        {{"--start", "shop", "--ad-latency", "100000"}, "an advertisement"},
        {{"--start", "home"}, "a game page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        std::vector<std::string> args = c.args;
        // Ten minutes at most, so that a player that is never stopped fails here rather than hangs.
        args.insert(args.end(), {"--bot", "--seconds", "600"});
        EXPECT_EQ(RunBot(args), 3);
        const std::string line =
            std::string("the built-in player made no progress for 60 s of game time (waiting for ") + c.waiting +
            "); stopping";
        EXPECT_EQ(Stderr(), "sticktower: " + line + "\n");
        EXPECT_NE(Read(data_ / "debug.log").find(line + "\n"), std::string::npos);
        const nlohmann::json r = Report();
        ASSERT_TRUE(r.is_object()) << "the report is written";
        EXPECT_GE(r["game_seconds"].get<double>(), 60);
        EXPECT_LE(r["game_seconds"].get<double>(), 62);
    }
}

TEST_F(BotProgressTest, SlowPlayAndAdvertisementsThatFailNowAndThenPlayToTheEnd) {
    struct Case {
        std::vector<std::string> args;
        const char* check;  // in the report: its number of games over, or of an analytics event
        int expected;
    };
    const Case cases[] = {
        // Minutes between a game's start and its end, then a bonus advertisement that never plays.
        {{"--start", "solo", "--bot-bonus", "--ad-show-fail", "1", "--seed", "3"}, "games_over", 1},
        // Five loads in a row fail on these seeds: over a minute without a rewarded advertisement.
        {{"--start", "shop", "--bot", "--ad-load-fail", "0.3", "--ad-show-fail", "0.3", "--seed", "10"},
         "UnlockTexture",
         7},
        {{"--start", "shop", "--bot", "--ad-load-fail", "0.3", "--ad-show-fail", "0.3", "--ads", "b", "--seed", "1"},
         "UnlockTexture",
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        EXPECT_EQ(RunBot(c.args), 0);
        EXPECT_EQ(Stderr(), "");
        const nlohmann::json r = Report();
        ASSERT_TRUE(r.is_object());
        const int got = r.contains(c.check) ? r[c.check].get<int>() : r["analytics"].value(c.check, 0);
        EXPECT_EQ(got, c.expected) << "the player finished what it came for";
    }
}

}  // namespace
}  // namespace st::test
