#pragma once
// The JSON summary written at exit with --report.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameTimes.h"
#include "netplay/OnlineRecord.h"

namespace st {

struct RunReport {
    long long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    FrameTimes frameMs;  // wall time of each whole frame: loop to loop in a window, else the simulation's
    FrameTimes simMs;    // the simulation's share of each frame (GameSession::Frame)
    std::map<std::string, int> analytics;
    // Games; absent from the report while the scene has no game page.
    bool games = false;
    int gamesStarted = 0;
    int gamesOver = 0;
    std::vector<int> scores;
    int gems = 0;
    int sticksLive = 0;
    int bodiesLive = 0;
    // Classic tower.
    int sticksFallen = 0;
    double towerMaxDrift = 0;
    // Soundness: bodies gone wrong, games over before the player's first move.
    int bodiesNonFinite = 0;
    int bodiesOutOfBounds = 0;
    int earlyGameOvers = 0;
    // Resident memory once `warmGames` games have ended (when they have) and at the end.
    int warmGames = 0;
    std::optional<double> warmRssMb;
    double endRssMb = 0;
    // What the online play saw, when the run went online.
    std::optional<OnlineRecord> online;

    /// The report as the file has it.
    std::string Json() const;
    /// Writes the report; false (and a debug line) when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;
};

/// Peak resident memory of this process in MiB.
double PeakRssMb();
/// Resident memory of this process now, in MiB.
double ResidentMb();

}  // namespace st
