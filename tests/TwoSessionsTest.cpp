// Two runs of the game in one process, frame by frame in turn, each end exactly as it does alone:
// scores, stick poses, analytics files and debug log. Each session has its own bus, analytics,
// stick textures, debug log, pictures, fade and scene builder, so nothing one does reaches the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/StickPoses.h"
#include "core/GameContext.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/TempDir.h"

namespace st::test {
namespace {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a session ended, everything a leak between two games would change.
struct Outcome {
    long long frames = 0;
    std::vector<int> scores;
    std::map<std::string, int> analytics;
    std::vector<StickPose> poses;
    std::string primary, secondary, debugLog;
};

struct SessionRun {
    GameOptions options;
    TempDir dir{"two-games"};
    std::unique_ptr<GameSession> session;

    explicit SessionRun(GameOptions o) : options(std::move(o)) {
        session = std::make_unique<GameSession>(options, dir.Path());
    }
    bool Frame() { return session->Frame(); }
    Outcome Finish() {
        Outcome out;
        const RunReport report = session->Report();
        out.frames = report.frames;
        out.scores = report.scores;
        out.analytics = report.analytics;
        {
            const GameContext::Scope current(session->context());
            out.poses = StickPoses(session->runtime().world());
        }
        session.reset();  // flushes the logs
        out.primary = Slurp(dir.Path() / "analytics-primary.jsonl");
        out.secondary = Slurp(dir.Path() / "analytics-secondary.jsonl");
        out.debugLog = Slurp(dir.Path() / "debug.log");
        return out;
    }
};

GameOptions Bot(const char* start, std::uint64_t seed) {
    GameOptions o;
    o.headless = true;
    o.start = start;
    o.bot = true;
    o.seed = seed;
    o.games = 1;
    o.frames = 2400;  // forty seconds of play: dozens of moves, bus events and contacts
    return o;
}

Outcome Alone(const GameOptions& options) {
    SessionRun run(options);
    while (run.Frame()) {
    }
    return run.Finish();
}

void ExpectSame(const Outcome& alone, const Outcome& together) {
    EXPECT_EQ(together.frames, alone.frames);
    EXPECT_EQ(together.scores, alone.scores);
    EXPECT_EQ(together.analytics, alone.analytics);
    ASSERT_EQ(together.poses.size(), alone.poses.size());
    for (std::size_t i = 0; i < alone.poses.size(); ++i) {
        EXPECT_EQ(together.poses[i].position, alone.poses[i].position) << "stick " << i;
        EXPECT_EQ(together.poses[i].rotation, alone.poses[i].rotation) << "stick " << i;
    }
    EXPECT_EQ(together.primary, alone.primary);
    EXPECT_EQ(together.secondary, alone.secondary);
    EXPECT_EQ(together.debugLog, alone.debugLog);
}

TEST(TwoSessionsTest, SessionsPlayedInTurnEndAsEachDoesAlone) {
    struct Pair {
        const char* name;
        GameOptions first, second;
    };
    // The same game twice listens to the very same event names; a classic and a stacking game
    // share the home page, the popup and the gems.
    const Pair pairs[] = {
        {"solo and solo", Bot("solo", 1), Bot("solo", 7)},
        {"solo and stack", Bot("solo", 3), Bot("stack", 7)},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const Outcome first = Alone(pair.first);
        const Outcome second = Alone(pair.second);
        ASSERT_FALSE(first.poses.empty()) << "the classic game has a tower to compare";

        SessionRun a(pair.first), b(pair.second);
        bool more = true;
        while (more) {
            more = a.Frame();
            more = b.Frame() || more;
        }
        ExpectSame(first, a.Finish());
        ExpectSame(second, b.Finish());
    }
}

}  // namespace
}  // namespace st::test
