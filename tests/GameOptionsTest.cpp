#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/GameOptions.h"

namespace st::test {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(GameOptionsTest, ReadsEveryOption) {
    const auto o = GameOptions::Parse(
        Words("--headless --verbose --frames 600 --seconds 2.5 --seed 7 --data-dir d --report r.json --start pva "
              "--bot-bonus --games 3 --ads mixed --ad-load-fail 0.3 --ad-show-fail 1 --ad-latency 0"));
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.start, "pva");
    EXPECT_TRUE(o.bot && o.botBonus);
    EXPECT_EQ(o.games, 3);
    EXPECT_EQ(o.ads, "mixed");
    EXPECT_DOUBLE_EQ(o.adLoadFail, 0.3);
    EXPECT_DOUBLE_EQ(o.adShowFail, 1.0);
    EXPECT_DOUBLE_EQ(o.adLatency, 0.0);
}

TEST(GameOptionsTest, RejectsUnknownOptionsAndBadValues) {
    const char* bad[] = {"--bogus",
                         "--frames",
                         "--frames x",
                         "--frames 0",
                         "--frames 10x",
                         "--seconds -1",
                         "--seconds 0",
                         "--seed -3",
                         "--start moon",
                         "--games 0",
                         "--ads c",
                         "--ad-load-fail 1.5",
                         "--ad-latency -1",
                         "--ad-latency inf",
                         "--ad-load-fail nan",
                         "--ad-show-fail -nan",
                         "--seconds infinity",
                         "--games 3"};  // --games needs --bot
    for (const char* args : bad) EXPECT_THROW(GameOptions::Parse(Words(args)), UsageError) << args;
    EXPECT_THROW(GameOptions::Parse({"--data-dir", ""}), UsageError);
}

}  // namespace
}  // namespace st::test
