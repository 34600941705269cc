#pragma once
// The boards' recording source of a run: each board game's own recording, kept in memory from the
// frame the game began in a fresh scene (GameRecording, restarted by Begin), or from the run's
// start for the game the run opened on. A request is answered after the frame that ended the game
// is recorded, once a game: a replay starts where its recording does and plays one game.
#include <optional>
#include <string>

#include "app/GameRecording.h"
#include "boards/BoardRecordingSource.h"

namespace st {

class World;

class BoardRecorder final : public BoardRecordingSource {
public:
    /// For a run started with `settings`.
    explicit BoardRecorder(const RunSettings& settings);

    GameRecording& recording() { return recording_; }
    /// A game begins afresh from `settings` in this frame, before its input is recorded.
    void Begin(const RunSettings& settings);
    void RequestWholeGame(const std::string& game, Answer done) override;
    /// The frame is recorded: answers a request of this frame with the poses `world` ends in.
    void AfterFrame(const World& world);

private:
    std::string start_;
    GameRecording recording_;
    bool given_ = false;  // this recording's game went out already
    std::optional<Answer> pending_;
};

}  // namespace st
