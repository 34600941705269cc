/*
 * Builds a run's input log as one growing string, header first, then a line per frame, until a
 * limit discards it.
 */
#include "app/GameRecording.h"

#include "runtime/Debug.h"

namespace st {

GameRecording::GameRecording(const RunSettings& settings, std::size_t maxBytes, double maxSeconds)
    : text_(InputLogHeader(settings)), maxBytes_(maxBytes), maxSeconds_(maxSeconds) {}

void GameRecording::Restart(const RunSettings& settings) {
    text_ = InputLogHeader(settings);
    seconds_ = 0;
    frames_ = 0;
    dropped_ = false;
}

void GameRecording::Frame(const LoggedFrame& frame) {
    if (dropped_) return;
    const std::string line = InputLogFrameLine(frame);
    seconds_ += frame.dt;
    // Tested before appending: a frame landing exactly on a limit is kept, one past it loses the
    // whole log until Restart.
    if (text_.size() + line.size() > maxBytes_ || seconds_ > maxSeconds_) {
        dropped_ = true;
        text_ = std::string();
        text_.shrink_to_fit();
        Debug::Log("Boards: the run's recording passed what a board takes; this game will not be sent");
        return;
    }
    text_ += line;
    ++frames_;
}

std::string GameRecording::Whole(const std::vector<StickPose>& end) const {
    if (dropped_) return {};
    // The ending goes on a copy, uncounted against maxBytes_, so more frames can follow.
    return text_ + InputLogEnd(frames_, end);
}

}  // namespace st
