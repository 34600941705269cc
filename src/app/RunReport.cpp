#include "app/RunReport.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Debug.h"

namespace st {

namespace {
double Percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto idx = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(idx, sorted.size() - 1)];
}
}  // namespace

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool RunReport::Write(const std::filesystem::path& file) const {
    nlohmann::json j;
    j["frames"] = frames;
    j["game_seconds"] = gameSeconds;
    j["wall_seconds"] = wallSeconds;
    j["frame_ms"] = {{"p50", Percentile(frameMs, 0.5)},
                     {"p99", Percentile(frameMs, 0.99)},
                     {"max", frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end())}};
    j["analytics"] = analytics;
    if (classic) {
        j["games_started"] = gamesStarted;
        j["games_over"] = gamesOver;
        j["scores"] = scores;
        j["gems"] = gems;
        j["sticks_live"] = sticksLive;
        j["bodies_live"] = bodiesLive;
        j["sticks_fallen"] = sticksFallen;
        j["tower_max_drift"] = towerMaxDrift;
    }
    j["peak_rss_mb"] = PeakRssMb();
    std::ofstream out(file);
    out << j.dump(2) << '\n';
    if (!out) {
        Debug::Log("Could not write the report to " + file.string());
        return false;
    }
    return true;
}

}  // namespace st
