// Online play over a bad network: two of the built game's bots, each in a network namespace of
// the test's own behind a link of 150 ± 50 ms each way and 5 % loss each way, play through the
// server on the lab's bridge; one of them is cut off for 20 s mid-game. Needs root (CI runs as root).
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>

#include "BuiltGameTest.h"
#include "support/NetLab.h"
#include "support/OnlineBotRun.h"
#include "support/OnlineServer.h"

namespace st {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::NetLab;
using test::OnlineBotOptions;
using test::OnlineBotRun;
using test::OnlineEvents;
using test::OnlineServer;
using test::OnlineServerOptions;

constexpr test::NetLink kPhoneLink{150, 50, 5};

// ping's "rtt min/avg/max/mdev = a/b/c/d ms" as {min, avg, max}; empty when it has no such line.
std::vector<double> RoundTrips(const std::string& pingSummary) {
    std::smatch m;
    if (!std::regex_search(pingSummary, m, std::regex(R"(= ([\d.]+)/([\d.]+)/([\d.]+)/)"))) return {};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
}

// The process's /health; an empty object when it does not answer.
json Health(const OnlineServer& server, int process) {
    json health = json::parse(server.Health(process), nullptr, false);
    return health.is_object() ? health : json::object();
}

class BadNetworkTest : public test::BuiltGameTest {};

TEST_F(BadNetworkTest, PartitionOfOnePlayerMidGameLosesNoTurnAndAppliesNoneTwice) {
    NetLab lab;
    if (!lab.Why().empty()) GTEST_SKIP() << lab.Why();
    const int hostA = lab.AddHost(kPhoneLink), hostB = lab.AddHost(kPhoneLink);
    ASSERT_TRUE(hostA >= 0 && hostB >= 0) << lab.Why();
    // The link delays as it should: both ways, 100 to 200 ms each.
    for (int host : {hostA, hostB}) {
        const std::string summary = lab.PingFrom(host, 15);
        const auto rtt = RoundTrips(summary);
        ASSERT_EQ(rtt.size(), 3u) << summary;
        EXPECT_GE(rtt[0], 190) << summary;
        EXPECT_LE(rtt[1], 600) << summary;
        std::cout << "host " << host << ": " << summary;
    }

    OnlineServerOptions options;
    options.host = lab.BridgeAddress();
    OnlineServer server(options);
    if (!server.Why().empty()) GTEST_SKIP() << server.Why();

    const auto bot = [&](const std::string& name, int host, int process, int seconds) {
        return std::make_unique<OnlineBotRun>(
            binary_, dir_.Path() / name, OnlineBotOptions{server.Url(process), 1, seconds, lab.Inside(host, {}), {}});
    };
    auto a = bot("a", hostA, 0, 72);
    ASSERT_TRUE(test::Eventually(
        [&] { return Health(server, 0).value("rooms", 0) + Health(server, 1).value("rooms", 0) > 0; }, 30s))
        << a->Stderr();
    auto b = bot("b", hostB, 1, 80);  // on past the cut player's end
    ASSERT_TRUE(test::Eventually(
        [&] { return Health(server, 0).value("clients", 0) + Health(server, 1).value("clients", 0) == 2; }, 30s))
        << a->Stderr() << b->Stderr();

    std::this_thread::sleep_for(15s);
    ASSERT_TRUE(lab.Partition(hostA, true));
    std::this_thread::sleep_for(20s);
    ASSERT_TRUE(lab.Partition(hostA, false));
    // Play resumes: a watched turn's tower alone is over a kilobyte; pings are a few bytes.
    const long before = lab.BytesIn(hostB);
    std::this_thread::sleep_for(20s);
    const long after = lab.BytesIn(hostB) - before;
    EXPECT_GT(after, 3000) << "the room went quiet after the cut";
    std::cout << "the other player got " << after << " bytes in the 20 s after the cut\n";

    ASSERT_EQ(a->Wait(120s), 0) << a->Stderr();
    ASSERT_EQ(b->Wait(30s), 0) << b->Stderr();
    const json ra = a->Report(), rb = b->Report();
    ASSERT_TRUE(ra.is_object() && rb.is_object());
    EXPECT_EQ(ra["online"]["room"], rb["online"]["room"]);
    EXPECT_NE(rb["online"]["finalStage"], "Lost") << rb["online"].dump();
    // The cut player's run ends first, its game still on (or fallen): it was not let go.
    const json& cut = ra["online"];
    ASSERT_EQ(cut["games"].size(), 1u) << cut.dump();
    const std::string reason = cut["games"][0]["reason"];
    EXPECT_TRUE(reason.empty() || reason == "fell") << "the cut player's game ended: " << cut.dump();
    EXPECT_EQ(test::TurnsDisagree(ra, rb), "");
    const auto lost = OnlineEvents(ra, "connection lost"), back = OnlineEvents(ra, "back");
    EXPECT_EQ(back.size(), lost.size()) << "each loss was taken back: " << ra["online"].dump();
    std::cout << "turns " << ra["online"]["games"][0]["turns"].size() << "/" << rb["online"]["games"][0]["turns"].size()
              << "; events of the cut player " << ra["online"]["events"].dump() << "; of the other "
              << rb["online"]["events"].dump() << "\n";
}

}  // namespace
}  // namespace st
