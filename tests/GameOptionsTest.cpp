/*
 * Checks how a command line becomes a GameOptions. Words cuts a line into arguments, Parse reads
 * them, and the tests compare either the resulting fields or the exact text of the UsageError
 * thrown. One test covers ordinary values, one a table of refused command lines with their
 * messages, and one the values lying on the limits that those messages name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/GameOptions.h"

namespace st::test {
namespace {

// Splits at whitespace and knows no quoting, so it cannot produce an empty argument. A test that
// needs one has to build the vector itself.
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
    // 2.5 has an exact binary form, so plain equality will do. 0.3 below has none and is compared
    // with a tolerance of a few units in the last place.
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.start, "pva");
    // The line gives --bot-bonus without --bot, so the bonus option must switch on the bot too.
    // That is also why --games is accepted here, since it is refused without a bot.
    EXPECT_TRUE(o.bot && o.botBonus);
    EXPECT_EQ(o.games, 3);
    EXPECT_EQ(o.ads, "mixed");
    EXPECT_DOUBLE_EQ(o.adLoadFail, 0.3);
    EXPECT_DOUBLE_EQ(o.adShowFail, 1.0);
    EXPECT_DOUBLE_EQ(o.adLatency, 0.0);
}

TEST(GameOptionsTest, RejectsUnknownOptionsAndBadValuesSayingWhy) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Malformed text and a number out of range get different messages: twenty nines followed by x
    // is no number, while the same digits alone are out of range. Infinities and NaN count as
    // malformed. A range error also comes before the demand for --bot, as --games 0 shows.
    const Case bad[] = {
        {"--bogus", "unknown option \"--bogus\" (try --help)"},
        {"--frames", "option --frames needs a value"},
        {"--frames x", "option --frames expects a number, got \"x\""},
        {"--frames 10x", "option --frames expects a number, got \"10x\""},
        {"--frames 99999999999999999999x", "option --frames expects a number, got \"99999999999999999999x\""},
        {"--ad-latency inf", "option --ad-latency expects a number, got \"inf\""},
        {"--ad-load-fail nan", "option --ad-load-fail expects a number, got \"nan\""},
        {"--ad-show-fail -nan", "option --ad-show-fail expects a number, got \"-nan\""},
        {"--seconds infinity", "option --seconds expects a number, got \"infinity\""},
        // Limits as written, and the range of what the option's number can hold.
        {"--frames 0", "option --frames: 0 is out of range (1 to 9223372036854775807)"},
        {"--frames 99999999999999999999",
         "option --frames: 99999999999999999999 is out of range (1 to 9223372036854775807)"},
        {"--frames -99999999999999999999",
         "option --frames: -99999999999999999999 is out of range (1 to 9223372036854775807)"},
        {"--seconds -1", "option --seconds: -1 is out of range (greater than 0)"},
        {"--seconds 0", "option --seconds: 0 is out of range (greater than 0)"},
        {"--seed -1", "option --seed: -1 is out of range (0 to 18446744073709551615)"},
        {"--seed -3", "option --seed: -3 is out of range (0 to 18446744073709551615)"},
        {"--seed 18446744073709551616",
         "option --seed: 18446744073709551616 is out of range (0 to 18446744073709551615)"},
        {"--games 0", "option --games: 0 is out of range (1 to 2147483647)"},
        {"--bot --games 2147483648", "option --games: 2147483648 is out of range (1 to 2147483647)"},
        {"--ad-load-fail 1.5", "option --ad-load-fail: 1.5 is out of range (0 to 1)"},
        {"--ad-show-fail -0.5", "option --ad-show-fail: -0.5 is out of range (0 to 1)"},
        {"--ad-latency -1", "option --ad-latency: -1 is out of range (0 or more)"},
        {"--ad-latency -0.25", "option --ad-latency: -0.25 is out of range (0 or more)"},
        {"--size 99x960", "option --size: 99 is out of range (100 to 8192)"},
        {"--size 540x100000", "option --size: 100000 is out of range (100 to 8192)"},
        {"--start moon", "unknown page \"moon\" for --start"},
        {"--ads c", "option --ads expects a, b or mixed, got \"c\""},
        {"--games 3", "option --games needs --bot"},
    };
    for (const Case& c : bad) {
        try {
            GameOptions::Parse(Words(c.args));
            // Reached only when Parse returned normally. An exception of another type is not
            // caught here, and GoogleTest reports it as a failure.
            ADD_FAILURE() << c.args << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.args;
        }
    }
    // An empty directory name is refused even though the option does have a value.
    EXPECT_THROW(GameOptions::Parse({"--data-dir", ""}), UsageError);
}

TEST(GameOptionsTest, TakesTheEdgesOfEachRange) {
    // The limits themselves are allowed: 2^64 - 1 for the seed, 2^63 - 1 for the frames, both 0
    // and 1 for the failure rates, 100 and 8192 for the size. Seconds must be greater than 0, so a
    // small positive value stands in for its edge.
    const auto o = GameOptions::Parse(
        Words("--seed 18446744073709551615 --frames 9223372036854775807 --ad-load-fail 0 --ad-show-fail 1 "
              "--ad-latency 100000 --size 100x8192 --seconds 0.001"));
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.frames, 9223372036854775807LL);
    EXPECT_DOUBLE_EQ(o.adLatency, 100000.0);
    EXPECT_EQ(o.width, 100);
    EXPECT_EQ(o.height, 8192);
    // A minus sign alone does not put a seed out of range: -0 is 0 and passes, while -1 is
    // refused.
    EXPECT_EQ(GameOptions::Parse(Words("--seed -0")).seed, 0u);
}

}  // namespace
}  // namespace st::test
