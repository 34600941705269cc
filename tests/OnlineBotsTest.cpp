// Two built games play each other through the server of server/ (its Redis and two processes on
// loopback ports), each with the built-in player: their turns alternate, both tell every turn and
// every winner alike, and at each turn's end the watcher's own tower is measured against the
// poses the player sent, before and after it eases onto them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuiltGameTest.h"
#include "support/OnlineBotRun.h"
#include "support/OnlineServer.h"

namespace st {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::OnlineBotOptions;
using test::OnlineBotRun;
using test::OnlineServer;

class OnlineBotsTest : public test::BuiltGameTest {};

// Two games of a room end to end. Two careful built-in players keep a tower standing for many
// minutes, so the turn clock is cut to about one of their turns: a game ends within the test's
// time, by a fall or by a turn that ran out of time, which the server decides alike for both.
TEST_F(OnlineBotsTest, TwoPlayersAgreeOnEveryTurnAndWinnerAndTheWatcherEasesOntoThePlayersTower) {
    OnlineServer server({2, {{"ST_TURN_SECONDS", "5"}}, {}, {}});
    if (!server.Why().empty()) GTEST_SKIP() << server.Why();
    const auto bot = [&](const char* name, int process) {
        return std::make_unique<OnlineBotRun>(binary_, dir_.Path() / name,
                                              OnlineBotOptions{server.Url(process), 2, 400, {}, {}});
    };
    auto a = bot("a", 0);
    // The engine puts a new room on whichever process it picks: the second player comes once it is open.
    const auto roomOpen = [&] {
        for (int i = 0; i < 2; ++i)
            if (server.Health(i).find("\"rooms\":1") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(test::Eventually(roomOpen, 20s)) << a->Stderr();
    auto b = bot("b", 1);
    ASSERT_EQ(a->Wait(420s), 0) << a->Stderr();
    ASSERT_EQ(b->Wait(60s), 0) << b->Stderr();

    const json ra = a->Report(), rb = b->Report();
    ASSERT_TRUE(ra.contains("online") && rb.contains("online")) << ra.dump() << rb.dump();
    EXPECT_EQ(test::TurnsDisagree(ra, rb), "");
    EXPECT_NE(ra["online"]["seat"], rb["online"]["seat"]);
    EXPECT_EQ(ra["online"]["room"], rb["online"]["room"]);
    const json& ga = ra["online"]["games"];
    const json& gb = rb["online"]["games"];
    ASSERT_EQ(ga.size(), 2u) << ra["online"].dump();
    ASSERT_EQ(gb.size(), 2u) << rb["online"].dump();

    std::vector<double> before;
    double largestAfter = 0;
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(ga[g]["winner"], gb[g]["winner"]) << "game " << g + 1;
        EXPECT_GE(ga[g]["winner"].get<int>(), 0) << "game " << g + 1;
        EXPECT_NE(ga[g]["iWon"], gb[g]["iWon"]) << "game " << g + 1;
        for (const json* turns : {&ga[g]["turns"], &gb[g]["turns"]}) {
            ASSERT_FALSE(turns->empty()) << "game " << g + 1;
            for (std::size_t i = 1; i < turns->size(); ++i)
                EXPECT_NE((*turns)[i]["side"], (*turns)[i - 1]["side"]) << "turns alternate, game " << g + 1;
            for (const json& t : *turns) {
                if (t["mine"].get<bool>() || t["fell"].get<bool>() || !t.contains("diffMm")) continue;
                before.push_back(t["diffMm"].get<double>());
                largestAfter = std::max(largestAfter, t["afterEaseMm"].get<double>());
                EXPECT_GT(t["moves"].get<int>(), 0) << "the held stick was played back: " << t.dump();
            }
        }
    }
    ASSERT_FALSE(before.empty()) << "no turn was watched to its end";
    std::sort(before.begin(), before.end());
    const double median = before[before.size() / 2], largest = before.back();
    std::cout << "watched turns: " << before.size() << "; before easing, largest difference " << largest
              << " mm, median " << median << " mm; after easing, largest " << largestAfter << " mm\n";
    RecordProperty("largest_difference_mm", std::to_string(largest));
    RecordProperty("median_difference_mm", std::to_string(median));
    // 1e-4 of the tower's units: a thousandth of a millimetre as its physics is measured.
    EXPECT_LE(largestAfter, 1e-4 / 1e-3) << "eased onto the player's poses";
    EXPECT_LE(median, 5.0) << "the watcher's own tower follows the player's";
}

}  // namespace
}  // namespace st
