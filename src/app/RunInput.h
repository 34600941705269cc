#pragma once
// Where a run's input comes from and goes, for every main (the desktop's, the page's under Node):
// a --replay log, whose settings the session runs with and whose frames it plays back, or the
// run's own input captured (BoardCapture: --record, --record-games, the boards) around a driver;
// and the run's end in an exit code: 0, 1 (a replay that ended otherwise, a file not written),
// 3 (the built-in player stalled). Use: Load, Connect, make the session, Start, then per frame
// Dt, the session's frame and EndFrame, and at the end Finish.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/BoardCapture.h"
#include "app/GameOptions.h"
#include "app/InputReplay.h"

namespace st {

class GameSession;
struct SessionSystems;

class RunInput {
public:
    static constexpr int kExitStalled = 3;

    /// For a run of `options`: with --replay, its log loaded (nullptr and the reason in `why` for
    /// a log that cannot be read, exit code 2).
    static std::unique_ptr<RunInput> Load(const GameOptions& options, std::string& why);

    /// The options the session runs with: a replay's are those it was recorded with.
    const GameOptions& SessionOptions() const { return sessionOptions_; }
    bool Replaying() const { return replay_.has_value(); }
    /// Hands the session the capture, or has a replay begin board games afresh as its run did.
    void Connect(SessionSystems& systems);
    /// The session's input feed: the replay's, or `driver`'s (may be empty) captured; false with
    /// the reason when --record's file cannot be written.
    bool Start(GameSession& session, std::function<InputFrame(Input&)> driver, std::string& why);
    /// A replay has played every frame of its log.
    bool Done() const { return replay_ && replay_->Done(); }
    /// The next frame's time step: the replay's, else `otherwise`.
    float Dt(float otherwise) const { return replay_ ? replay_->NextDt() : otherwise; }
    void EndFrame(float dt, GameSession& session);
    /// The run's end: the stall said, the report and --record's file written, a replay compared
    /// with its recording; the exit code.
    int Finish(GameSession& session);

private:
    explicit RunInput(const GameOptions& options) : options_(options), sessionOptions_(options) {}

    GameOptions options_;
    GameOptions sessionOptions_;
    std::optional<InputReplay> replay_;
    std::unique_ptr<BoardCapture> capture_;
};

}  // namespace st
