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
    j["peak_rss_mb"] = PeakRssMb();
    j["rss_mb"] = {{"warm_games", warmGames},
                   {"warm", warmRssMb ? nlohmann::json(*warmRssMb) : nlohmann::json()},
                   {"end", endRssMb}};
    return j.dump(2);
}

bool RunReport::Write(const std::filesystem::path& file) const {
    std::ofstream out(file);
    out << Json() << '\n';
    if (!out) {
        Debug::Log("Could not write the report to " + LogText(file.string()));
        return false;
    }
    return true;
}

}  // namespace st
