#pragma once
// A run's recording kept in memory, as --record would write it from the run's start, for the
// boards. Bounded as the boards bound it: past kMaxBytes of text or kMaxSeconds of game time it is
// dropped (and says so once in the debug log), since no board would take it.
#include <cstddef>
#include <string>
#include <vector>

#include "app/InputLog.h"

namespace st {

class GameRecording {
public:
    static constexpr std::size_t kMaxBytes = 32u << 20;  // unpacked
    static constexpr double kMaxSeconds = 30 * 60;

    explicit GameRecording(const RunSettings& settings, std::size_t maxBytes = kMaxBytes,
                           double maxSeconds = kMaxSeconds);

    /// Starts over, empty, for a run started with `settings`.
    void Restart(const RunSettings& settings);
    void Frame(const LoggedFrame& frame);
    /// The log so far, ended with `end`; empty once dropped.
    std::string Whole(const std::vector<StickPose>& end) const;

    bool Dropped() const { return dropped_; }
    std::size_t Bytes() const { return text_.size(); }
    double Seconds() const { return seconds_; }
    long long Frames() const { return frames_; }

private:
    std::string text_;
    std::size_t maxBytes_;
    double maxSeconds_;
    double seconds_ = 0;
    long long frames_ = 0;
    bool dropped_ = false;
};

}  // namespace st
