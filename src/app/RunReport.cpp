/*
 * Turns the figures gathered during a run into one indented JSON text, writes it to a file, and
 * asks the operating system for this process's memory use. Write() relies on Json(), which builds
 * the whole document in memory first. The game block and the online block appear only when the run
 * has them; times, analytics and memory are written regardless. Peak memory is read at the moment
 * the JSON is built, while the warm and end figures are fields filled beforehand.
 */
#include "app/RunReport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/Debug.h"
#include "runtime/LogText.h"

namespace st {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The second number in statm is the resident set in pages, hence the page size: 25600 pages of
// 4096 bytes give 100 MiB. If the file cannot be read, the count stays 0 and so does the result.
double ResidentMb() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string RunReport::Json() const {
    nlohmann::json j;
    j["frames"] = frames;
    j["game_seconds"] = gameSeconds;
    j["wall_seconds"] = wallSeconds;
    j["frame_ms"] = {{"p50", frameMs.Percentile(0.5)}, {"p99", frameMs.Percentile(0.99)}, {"max", frameMs.Max()}};
    j["sim_ms"] = {{"p50", simMs.Percentile(0.5)}, {"p99", simMs.Percentile(0.99)}, {"max", simMs.Max()}};
    j["analytics"] = analytics;
    if (games) {
        j["games_started"] = gamesStarted;
        j["games_over"] = gamesOver;
        j["scores"] = scores;
        j["gems"] = gems;
        j["sticks_live"] = sticksLive;
        j["bodies_live"] = bodiesLive;
        j["sticks_fallen"] = sticksFallen;
        j["tower_max_drift"] = towerMaxDrift;
        j["bodies_non_finite"] = bodiesNonFinite;
        j["bodies_out_of_bounds"] = bodiesOutOfBounds;
        j["early_game_overs"] = earlyGameOvers;
    }
    if (online) {
        // From here to the end of the block `games` is this array and hides the bool member tested
        // above.
        nlohmann::json games = nlohmann::json::array();
        for (const OnlineGameRecord& g : online->games) {
            nlohmann::json turns = nlohmann::json::array();
            for (const OnlineTurnRecord& t : g.turns) {
                nlohmann::json turn{{"turn", t.turn},   {"side", t.side},     {"mine", t.mine},
                                    {"stick", t.stick}, {"fell", t.fell},     {"hash", t.hash},
                                    {"moves", t.moves}, {"landed", t.landed}, {"heldFrames", t.heldFrames}};
                // A negative value leaves both keys out, while 0 is written as a result, so a
                // reader must test for the key.
                if (t.diffMm >= 0) {
                    turn["diffMm"] = t.diffMm;
                    turn["diffStick"] = t.diffStick;
                }
                if (t.afterEaseMm >= 0) {
                    turn["afterEaseMm"] = t.afterEaseMm;
                    turn["hashMatched"] = t.hashMatched;
                }
                turns.push_back(std::move(turn));
            }
            games.push_back(
                {{"game", g.game}, {"winner", g.winner}, {"reason", g.reason}, {"iWon", g.iWon}, {"turns", turns}});
        }
        nlohmann::json events = nlohmann::json::array();
        for (const OnlineEventRecord& e : online->events)
            events.push_back({{"t", e.t}, {"what", e.what}, {"line", e.line}});
        j["online"] = {{"server", online->server},
                       {"seat", online->seat},
                       {"room", online->room},
                       {"code", online->code},
                       {"games", games},
                       {"events", events},
                       {"finalStage", online->finalStage}};
    }
    j["peak_rss_mb"] = PeakRssMb();
    // With no warm figure the key is still written, as null, so that it cannot be mistaken for a
    // measured 0.
    j["rss_mb"] = {{"warm_games", warmGames},
                   {"warm", warmRssMb ? nlohmann::json(*warmRssMb) : nlohmann::json()},
                   {"end", endRssMb}};
    return j.dump(2);
}

bool RunReport::Write(const std::filesystem::path& file) const {
    std::ofstream out(file);
    out << Json() << '\n';
    // A failed open also leaves the stream in a failed state and turns the output into a no-op, so
    // this one test covers it too.
    if (!out) {
        Debug::Log("Could not write the report to " + LogText(file.string()));
        return false;
    }
    return true;
}

}  // namespace st
