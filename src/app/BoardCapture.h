#pragma once
// What a main loop keeps of a run for the boards and for --record: the input recorded frame by
// frame as the game got it (into --record's file when one is named, the whole run), and each board
// game's own recording from the frame it began afresh. Both mains drive it around the session's
// frames the same way: Connect, Start, then Capture as the input feed and EndFrame after each frame.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardRecorder.h"
#include "app/InputRecorder.h"

namespace st {

class GameSession;
struct SessionSystems;

class BoardCapture {
public:
    /// For a run of `options`; Connect before the session is made, Start once it is.
    explicit BoardCapture(const GameOptions& options);

    /// Hands the session the boards' source and has it begin board games afresh.
    void Connect(SessionSystems& systems);
    /// Starts recording the run's input, which stands as `input` now (the runtime's, which it
    /// keeps reading); false with the reason in `why` when --record's file cannot be written.
    bool Start(const Input& input, std::string& why);
    /// The session's input feed; `driver`, when set, writes the window's input.
    void Capture(Input& input, const std::function<InputFrame(Input&)>& driver) { recorder_->Capture(input, driver); }
    /// After a frame of `dt` that `session` ran: records it, answers the boards' request of this
    /// frame, and with --record-games writes the game that ended in it.
    void EndFrame(float dt, GameSession& session);
    /// Writes how the sticks ended to --record's file; false when it could not be written.
    bool Finish(const std::vector<StickPose>& end) { return recorder_->Finish(end); }

private:
    GameOptions options_;
    BoardRecorder boards_;
    std::unique_ptr<InputRecorder> recorder_;
    const Input* input_ = nullptr;
    std::string game_;  // the board game the recording holds; empty for none
    int gamesOver_ = 0;
    int written_ = 0;
};

}  // namespace st
