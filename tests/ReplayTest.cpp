// --record and --replay on the built game: a bot's run replayed without the bot ends in the
// same state, also with the C library's maths taking other paths or on one processor (whole games
// of each game with a board too); each game of a run replays on its own from its fresh start; a
// replay that ends elsewhere says so, and bad logs or options are refused.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuiltGameTest.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public BuiltGameTest {
protected:
    /// A bot's headless game, recorded to `log_`, its report in `report`.
    void RecordBotRun(const fs::path& report) {
        ASSERT_EQ(Run({"--headless", "--start", "solo", "--bot", "--frames", "600", "--seed", "11", "--data-dir",
                       (dir_.Path() / "recorded").string(), "--report", report.string(), "--record", log_.string()}),
                  0)
            << Stderr();
    }
    int Replay(const fs::path& log, const fs::path& report, const std::string& dataDir = "replayed") {
        return Run(
            {"--replay", log.string(), "--data-dir", (dir_.Path() / dataDir).string(), "--report", report.string()});
    }

    const fs::path log_ = dir_.Path() / "run.input";
};

// What a run's report says about the game, leaving out what the machine decides (speed, memory).
nlohmann::json GameState(nlohmann::json report) {
    for (const char* clock : {"wall_seconds", "frame_ms", "sim_ms", "peak_rss_mb", "rss_mb"}) report.erase(clock);
    return report;
}

TEST_F(ReplayTest, BotRunReplayedWithoutTheBotEndsTheSame) {
    const fs::path recorded = dir_.Path() / "recorded.json", replayed = dir_.Path() / "replayed.json";
    RecordBotRun(recorded);
    ASSERT_EQ(Replay(log_, replayed), 0) << Stderr();
    EXPECT_EQ(Stderr(), "");

    const auto a = GameState(nlohmann::json::parse(Read(recorded)));
    const auto b = GameState(nlohmann::json::parse(Read(replayed)));
    EXPECT_EQ(a, b);
    EXPECT_EQ(b["frames"], 600);
    EXPECT_GE(b["analytics"].value("StickTouched", 0), 1) << "the replayed input took sticks, with no bot to do it";
    // The replay compared every stick with the recording's end; make sure that end holds them all.
    const std::string text = Read(log_);
    std::size_t lines = 0;
    for (std::size_t at = text.find("\nstick "); at != std::string::npos; at = text.find("\nstick ", at + 1)) ++lines;
    EXPECT_EQ(static_cast<int>(lines), a["sticks_live"].get<int>());
}

// A recording must replay to the same poses on another machine, whatever its processor offers:
// here the C library's FMA and AVX2 versions of its maths are turned off, as on an older one.
TEST_F(ReplayTest, ReplayEndsTheSameWithoutTheCLibrarysFmaAndAvx2) {
    RecordBotRun(dir_.Path() / "recorded.json");
    ASSERT_EQ(setenv("GLIBC_TUNABLES", "glibc.cpu.hwcaps=-AVX2,-FMA", 1), 0);
    const int code = Replay(log_, dir_.Path() / "replayed.json");
    unsetenv("GLIBC_TUNABLES");
    EXPECT_EQ(code, 0) << Stderr();
}

// What the boards' verifiers rely on: a whole game of each board's game, recorded here, replays to
// the same end (poses, score, every figure of the game) where the C library takes its plain paths,
// and where the game has one processor, so that any thread would be scheduled otherwise.
TEST_F(ReplayTest, WholeGamesReplayTheSameOnOtherCodePathsAndOneProcessor) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &all)) continue;
        CPU_SET(cpu, &one);
        break;
    }
    struct Way {
        const char* name;
        const char* tunables;  // GLIBC_TUNABLES, or none
        const cpu_set_t* cpus;
    };
    const Way ways[] = {{"without FMA and AVX2", "glibc.cpu.hwcaps=-AVX2,-FMA", &all},
                        {"on one processor", nullptr, &one}};
#ifdef NDEBUG
    const bool wholeClassicGame = true;
#else
    // Debug and sanitized builds play a classic game some three times slower (over 20 s a run
    // under ASan, three runs here, beside the rest of the suite): its first 3,000 frames there;
    // the release suite plays it whole.
    const bool wholeClassicGame = false;
#endif
    for (const std::string game : {"stack", "infinite", "solo"}) {
        SCOPED_TRACE(game);
        const bool whole = game != "solo" || wholeClassicGame;
        const fs::path log = dir_.Path() / (game + ".input"), recorded = dir_.Path() / (game + ".json");
        std::vector<std::string> args = {"--headless", "--start", game, "--bot", "--games", "1", "--seed", "5"};
        args.insert(args.end(), {"--data-dir", (dir_.Path() / (game + "-recorded")).string(), "--report",
                                 recorded.string(), "--record", log.string()});
        if (!whole) args.insert(args.end(), {"--frames", "3000"});
        ASSERT_EQ(Run(args), 0) << Stderr();
        const auto expected = GameState(nlohmann::json::parse(Read(recorded)));
        ASSERT_EQ(expected["games_over"], whole ? 1 : 0);
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            if (way.tunables) {
                ASSERT_EQ(setenv("GLIBC_TUNABLES", way.tunables, 1), 0);
            }
            ASSERT_EQ(sched_setaffinity(0, sizeof(cpu_set_t), way.cpus), 0);
            const fs::path replayed = dir_.Path() / (game + "-replayed.json");
            const int code = Replay(log, replayed, game + "-replayed-" + std::to_string(&way - ways));
            sched_setaffinity(0, sizeof all, &all);
            unsetenv("GLIBC_TUNABLES");
            EXPECT_EQ(code, 0) << Stderr();
            EXPECT_EQ(GameState(nlohmann::json::parse(Read(replayed))), expected);
        }
    }
}

TEST_F(ReplayTest, EveryGameOfARunReplaysOnItsOwnFromItsFreshStartAndTheWholeRunToo) {
#ifdef NDEBUG
    const std::vector<std::string> games = {"stack", "infinite", "solo"};
#else
    const std::vector<std::string> games = {"stack", "infinite"};  // classic games are slow here
#endif
    for (const std::string& game : games) {
        SCOPED_TRACE(game);
        const fs::path each = dir_.Path() / (game + "-games"), whole = dir_.Path() / (game + ".input");
        const fs::path recorded = dir_.Path() / (game + ".json");
        // Games after the first begin afresh after a restart, with the hints of the first done
        // and an interstitial paced between them; each replays in an empty data directory.
        ASSERT_EQ(Run({"--headless", "--start", game, "--bot", "--games", game == "solo" ? "2" : "3", "--seed", "3",
                       "--data-dir", (dir_.Path() / (game + "-recorded")).string(), "--report", recorded.string(),
                       "--record", whole.string(), "--record-games", each.string()}),
                  0)
            << Stderr();
        const auto expected = GameState(nlohmann::json::parse(Read(recorded)));
        const std::vector<int> scores = expected["scores"];
        ASSERT_EQ(scores.size(), game == "solo" ? 2u : 3u);
        for (std::size_t i = 0; i < scores.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const fs::path log = each / ("game-" + std::to_string(i + 1) + ".ilog");
            const std::string head = Read(log).substr(0, 60);
            EXPECT_EQ(head.find("\nseed 3\n") != std::string::npos, i == 0) << head;
            const fs::path replayed = dir_.Path() / (game + "-game.json");
            ASSERT_EQ(Replay(log, replayed, game + "-game-" + std::to_string(i)), 0) << Stderr();
            const auto report = nlohmann::json::parse(Read(replayed));
            EXPECT_EQ(report["games_started"], 1);
            EXPECT_EQ(report["scores"], nlohmann::json::array({scores[i]}));
        }
        const fs::path replayed = dir_.Path() / (game + "-whole.json");
        ASSERT_EQ(Replay(whole, replayed, game + "-whole"), 0) << Stderr();
        EXPECT_EQ(GameState(nlohmann::json::parse(Read(replayed)))["scores"], expected["scores"]);
    }
}

TEST_F(ReplayTest, ReplayThatEndsElsewhereSaysWhere) {
    RecordBotRun(dir_.Path() / "recorded.json");
    // The recording's last stick, somewhere it never was.
    std::string text = Read(log_);
    const auto last = text.rfind("\nstick ");
    ASSERT_NE(last, std::string::npos);
    text = text.substr(0, last) + "\nstick 100 100 100 1 0 0 0\n";
    const fs::path moved = dir_.Path() / "moved.input";
    std::ofstream(moved, std::ios::binary) << text;

    EXPECT_EQ(Replay(moved, dir_.Path() / "replayed.json"), 1);
    const std::string err = Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("ended otherwise"), std::string::npos) << err;
}

TEST_F(ReplayTest, BadLogsAndOptionsAreRefusedBeforeTheRun) {
    RecordBotRun(dir_.Path() / "recorded.json");
    const std::string text = Read(log_);
    const fs::path cut = dir_.Path() / "cut.input", foreign = dir_.Path() / "foreign.input";
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
    std::ofstream(foreign, std::ios::binary) << "P6\n540 960\n255\n";

    const std::vector<std::vector<std::string>> cases = {
        {"--replay", cut.string()},
        {"--replay", foreign.string()},
        {"--replay", (dir_.Path() / "none.input").string()},
        {"--replay", log_.string(), "--bot"},
        {"--replay", log_.string(), "--seed", "3"},
        {"--replay", log_.string(), "--record", (dir_.Path() / "again.input").string()},
        {"--headless", "--frames", "5", "--record", (dir_.Path() / "no" / "dir" / "r.input").string()},
    };
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + (args.size() > 2 ? " " + args[2] : ""));
        const fs::path data = dir_.Path() / "refused";
        args.insert(args.end(), {"--data-dir", data.string()});
        EXPECT_EQ(Run(args), 2);
        const std::string err = Stderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(data)) << "nothing ran";
    }
}

}  // namespace
}  // namespace st::test
