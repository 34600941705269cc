// Online play through faults, with real processes: the built game's bots against the server of
// server/ (its Redis and two processes on loopback ports), with the process holding their room
// killed, Redis gone for ten seconds, and one of the players killed mid-game.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "BuiltGameTest.h"
#include "menus/HomePage.h"
#include "storage/SqlitePreferenceStore.h"
#include "support/ChildProcess.h"
#include "support/OnlineBotRun.h"
#include "support/OnlineServer.h"
#include "support/TcpRelay.h"

namespace st {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using test::OnlineBotOptions;
using test::OnlineBotRun;
using test::OnlineEvents;
using test::OnlineServer;
using test::OnlineServerOptions;

constexpr int kGems = 137;

// The process's /health; an empty object when it does not answer.
json Health(const OnlineServer& server, int process) {
    json health = json::parse(server.Health(process), nullptr, false);
    return health.is_object() ? health : json::object();
}

// The process whose room holds both players, or -1 when none does within `limit`.
int ProcessOfFullRoom(const OnlineServer& server, std::chrono::milliseconds limit, int processes = 2) {
    int found = -1;
    test::Eventually(
        [&] {
            for (int i = 0; i < processes; ++i)
                if (Health(server, i).value("clients", 0) == 2) found = i;
            return found >= 0;
        },
        limit);
    return found;
}

bool AnyRoomOpen(const OnlineServer& server, int processes = 2) {
    for (int i = 0; i < processes; ++i)
        if (Health(server, i).value("rooms", 0) > 0) return true;
    return false;
}

int Turns(const json& report) {
    int n = 0;
    if (report.is_object() && report.contains("online"))
        for (const auto& g : report["online"]["games"]) n += static_cast<int>(g["turns"].size());
    return n;
}

class OnlineFaultsTest : public test::BuiltGameTest {
protected:
    /// Starts the server with options_; false when it cannot run (Why() says why).
    bool Serve() {
        server_ = std::make_unique<OnlineServer>(options_);
        return server_->Why().empty();
    }

    /// A bot on a data directory of its own whose wallet holds kGems.
    std::unique_ptr<OnlineBotRun> Bot(const std::string& name, const std::string& server, int seconds) {
        const auto dir = dir_.Path() / name;
        std::filesystem::create_directories(dir / "data");
        SqlitePreferenceStore::Open(dir / "data" / "prefs.db")->SetInt(HomePage::kGemsKey, kGems);
        return std::make_unique<OnlineBotRun>(binary_, dir, OnlineBotOptions{server, 1, seconds, {}, {}});
    }

    /// Two bots in one room: the first quick match through process 0 waits, the second comes
    /// through process 1. Returns the process the room is on, or -1.
    int Pair(std::unique_ptr<OnlineBotRun>& a, std::unique_ptr<OnlineBotRun>& b, int seconds) {
        a = Bot("a", server_->Url(0), seconds);
        EXPECT_TRUE(test::Eventually([&] { return AnyRoomOpen(*server_); }, 15s)) << a->Stderr();
        b = Bot("b", server_->Url(1), seconds);
        const int holder = ProcessOfFullRoom(*server_, 15s);
        EXPECT_GE(holder, 0) << "no room took both players:\n" << a->Stderr() << b->Stderr();
        return holder;
    }

    OnlineServerOptions options_{2, {{"ST_RECONNECT_SECONDS", "5"}}, {}, {}};
    std::unique_ptr<OnlineServer> server_;
};

TEST_F(OnlineFaultsTest, KilledServerProcessSendsBothPlayersHomeWithTheirGemsAndTheOtherProcessPlaysOn) {
    if (!Serve()) GTEST_SKIP() << server_->Why();
    std::unique_ptr<OnlineBotRun> a, b;
    const int holder = Pair(a, b, 60);
    ASSERT_GE(holder, 0);
    std::this_thread::sleep_for(5s);  // a turn or so
    server_->KillProcess(holder);
    const auto killed = Clock::now();

    for (OnlineBotRun* bot : {a.get(), b.get()}) {
        EXPECT_TRUE(
            test::Eventually([&] { return bot->DebugLog().find("online: connection lost") != std::string::npos; },
                             5s - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed)))
            << "no \"connection lost\" within 5 s of the kill:\n"
            << bot->DebugLog();
        std::cout << "connection lost seen "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count()
                  << " ms after the kill\n";
    }
    for (OnlineBotRun* bot : {a.get(), b.get()}) {
        ASSERT_EQ(bot->Wait(45s), 0) << bot->Stderr();
        const json report = bot->Report();
        ASSERT_TRUE(report.is_object());
        EXPECT_FALSE(OnlineEvents(report, "connection lost").empty()) << report["online"].dump();
        EXPECT_GE(Turns(report), 1) << "the kill came during the game";
        EXPECT_EQ(report["online"]["finalStage"], "Idle") << "the player went home";
        EXPECT_EQ(report.value("gems", -1), kGems);
        EXPECT_EQ(SqlitePreferenceStore::Open(bot->DataDir() / "prefs.db")->GetInt(HomePage::kGemsKey, 0), kGems);
    }

    // A new quick match through the process that is left plays there.
    const int survivor = 1 - holder;
    auto c = Bot("c", server_->Url(survivor), 25);
    ASSERT_TRUE(test::Eventually([&] { return AnyRoomOpen(*server_); }, 15s)) << c->Stderr();
    auto d = Bot("d", server_->Url(survivor), 22);
    EXPECT_TRUE(test::Eventually([&] { return Health(*server_, survivor).value("clients", 0) == 2; }, 15s));
    ASSERT_EQ(c->Wait(40s), 0) << c->Stderr();
    ASSERT_EQ(d->Wait(40s), 0) << d->Stderr();
    const json rc = c->Report(), rd = d->Report(), ra = a->Report();
    EXPECT_EQ(rc["online"]["room"], rd["online"]["room"]);
    EXPECT_NE(rc["online"]["room"], ra["online"]["room"]);
    EXPECT_GE(Turns(rc), 2) << rc["online"].dump();
    EXPECT_EQ(test::TurnsDisagree(rc, rd), "");
}

TEST_F(OnlineFaultsTest, RedisOutageKeepsARunningRoomGoingAndRefusesMatchmakingWithALineUntilItIsBack) {
    // The room's sockets pass through relays, which count what the server sends its players.
    const int p0 = test::FreeLoopbackPort(), p1 = test::FreeLoopbackPort();
    test::TcpRelay r0(p0), r1(p1);
    options_.ports = {p0, p1};
    options_.publicPorts = {{0, r0.Port()}, {1, r1.Port()}};
    if (!Serve()) GTEST_SKIP() << server_->Why();

    std::unique_ptr<OnlineBotRun> a, b;
    ASSERT_GE(Pair(a, b, 50), 0);
    std::this_thread::sleep_for(3s);
    const long sentBefore = r0.BytesToClients() + r1.BytesToClients();
    server_->KillRedis();
    const auto outage = Clock::now();
    ASSERT_TRUE(test::Eventually([&] { return Health(*server_, 0).value("redis", "") == "unreachable"; }, 5s));

    auto refused = Bot("refused", server_->Url(0), 8);
    ASSERT_EQ(refused->Wait(20s), 0) << refused->Stderr();
    const auto failures = OnlineEvents(refused->Report(), "failed");
    ASSERT_EQ(failures.size(), 1u) << refused->Report().dump();
    EXPECT_NE(failures[0]["line"].get<std::string>().find("Redis"), std::string::npos) << failures[0].dump();

    std::this_thread::sleep_until(outage + 10s);
    // A watched turn's tower alone is over a kilobyte to each player; pings are a few bytes.
    const long sentDuring = r0.BytesToClients() + r1.BytesToClients() - sentBefore;
    EXPECT_GT(sentDuring, 3000) << "the room went quiet while Redis was away";
    std::cout << "sent to the players during the outage: " << sentDuring << " bytes; refused with \""
              << failures[0]["line"].get<std::string>() << "\"\n";
    ASSERT_TRUE(server_->StartRedis());
    ASSERT_TRUE(test::Eventually(
        [&] {
            return Health(*server_, 0).value("redis", "") == "ready" &&
                   Health(*server_, 1).value("redis", "") == "ready";
        },
        15s));

    auto c = Bot("c", server_->Url(0), 15);
    std::this_thread::sleep_for(1s);
    auto d = Bot("d", server_->Url(1), 14);
    ASSERT_EQ(c->Wait(30s), 0) << c->Stderr();
    ASSERT_EQ(d->Wait(30s), 0) << d->Stderr();
    const json rc = c->Report(), rd = d->Report();
    EXPECT_TRUE(OnlineEvents(rc, "failed").empty()) << rc["online"].dump();
    EXPECT_EQ(rc["online"]["room"], rd["online"]["room"]);
    EXPECT_GE(Turns(rc), 1) << rc["online"].dump();

    ASSERT_EQ(a->Wait(40s), 0) << a->Stderr();
    ASSERT_EQ(b->Wait(40s), 0) << b->Stderr();
    const json ra = a->Report(), rb = b->Report();
    for (const json* r : {&ra, &rb}) EXPECT_TRUE(OnlineEvents(*r, "connection lost").empty()) << (*r)["online"].dump();
    // The first player's run ends first (the other may then see it leave), its game still on.
    ASSERT_EQ(ra["online"]["games"].size(), 1u) << ra["online"].dump();
    const std::string reason = ra["online"]["games"][0]["reason"];
    EXPECT_TRUE(reason.empty() || reason == "fell") << "the game stopped for the outage: " << ra["online"].dump();
    EXPECT_EQ(test::TurnsDisagree(ra, rb), "");
}

TEST_F(OnlineFaultsTest, PlayerKilledMidGameLosesToTheOneWhoStaysAfterTheReconnectTime) {
    if (!Serve()) GTEST_SKIP() << server_->Why();
    std::unique_ptr<OnlineBotRun> a, b;
    ASSERT_GE(Pair(a, b, 60), 0);
    std::this_thread::sleep_for(8s);  // a few turns
    b->Kill();

    ASSERT_EQ(a->Wait(45s), 0) << a->Stderr();
    const json report = a->Report();
    ASSERT_TRUE(report.is_object());
    const json& online = report["online"];
    EXPECT_GE(Turns(report), 1);
    const auto waiting = OnlineEvents(report, "waiting"), over = OnlineEvents(report, "game over");
    ASSERT_EQ(waiting.size(), 1u) << online.dump();
    ASSERT_EQ(over.size(), 1u) << online.dump();
    const double away = over[0]["t"].get<double>() - waiting[0]["t"].get<double>();
    EXPECT_GE(away, 4.5) << "the game ended before the opponent's time to come back was up";
    EXPECT_LE(away, 10.0);
    std::cout << "the opponent away " << away << " s before the game was over\n";
    ASSERT_EQ(online["games"].size(), 1u);
    const json& game = online["games"][0];
    EXPECT_EQ(game["reason"], "left");
    EXPECT_EQ(game["winner"], online["seat"]);
    EXPECT_EQ(game["iWon"], true);
}

}  // namespace
}  // namespace st
