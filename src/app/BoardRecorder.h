#pragma once
// The boards' recording source of a run: the run's input kept in memory from its first frame
// (GameRecording), which is one whole game of a board only for a run that opened on that game
// (--start stack, infinite or solo) and only for its first game: a replay starts where the run
// started. A request is answered after the frame that ended the game is recorded.
#include <optional>
#include <string>

#include "app/GameRecording.h"
#include "boards/BoardRecordingSource.h"

namespace st {

class World;

class BoardRecorder final : public BoardRecordingSource {
public:
    /// For a run started with `settings`; Wanted() says whether its games can be sent at all.
    explicit BoardRecorder(const RunSettings& settings);
    static bool Wanted(const RunSettings& settings);

    GameRecording& recording() { return recording_; }
    void RequestWholeGame(const std::string& game, Answer done) override;
    /// The frame is recorded: answers a request of this frame with the poses `world` ends in.
    void AfterFrame(const World& world);

private:
    std::string start_;
    GameRecording recording_;
    bool given_ = false;  // the run's first game went out already
    std::optional<Answer> pending_;
    std::string pendingGame_;
};

}  // namespace st
