/*
 * Chooses between playing a log back and capturing live input, and turns the run's outcome into an
 * exit code. Load sets replay_ when a log is named; otherwise Connect makes capture_, so Connect
 * must come before Start, which uses it. From then on the session's feed calls one or the other
 * each frame.
 */
#include "app/RunInput.h"

#include <iostream>

#include "app/GameSession.h"
#include "app/StickPoses.h"
#include "runtime/Runtime.h"

namespace st {

std::unique_ptr<RunInput> RunInput::Load(const GameOptions& options, std::string& why) {
    std::unique_ptr<RunInput> run(new RunInput(options));
    if (options.replay.empty()) return run;
    auto log = InputLog::Load(options.replay, why);
    if (!log) return nullptr;
    // Only the session's copy takes the log's settings; options_ stays as given, and Finish takes
    // the report's path from it.
    log->settings.ApplyTo(run->sessionOptions_);
    run->replay_.emplace(std::move(*log));
    return run;
}

void RunInput::Connect(SessionSystems& systems) {
    if (replay_) {
        systems.freshStarts = true;
        return;
    }
    // Each board game's input is kept in memory from its fresh start, so that it can be sent.
    capture_ = std::make_unique<BoardCapture>(options_);
    capture_->Connect(systems);
}

bool RunInput::Start(GameSession& session, std::function<InputFrame(Input&)> driver, std::string& why) {
    if (replay_) {
        // The feed holds `this`, so the RunInput must outlive the session's use of it.
        session.SetInputFeed([this](World&, Input& input) { replay_->Feed(input); });
        return true;
    }
    if (!capture_->Start(session.runtime().input(), why)) return false;
    session.SetInputFeed(
        [this, driver = std::move(driver)](World&, Input& input) { capture_->Capture(input, driver); });
    return true;
}

void RunInput::EndFrame(float dt, GameSession& session) {
    if (capture_) capture_->EndFrame(dt, session);
}

int RunInput::Finish(GameSession& session) {
    int exitCode = 0;
    if (!session.Stalled().empty()) {
        std::cerr << "sticktower: " << session.Stalled() << '\n';
        exitCode = kExitStalled;
    }
    // A file that cannot be written replaces the stall's code 3 with 1, as does a replay that
    // ended otherwise.
    if (!options_.report.empty() && !session.Report().Write(options_.report)) exitCode = 1;
    const std::vector<StickPose> poses = StickPoses(session.runtime().world());
    if (capture_ && !capture_->Finish(poses)) {
        std::cerr << "sticktower: could not write the recording " << options_.record << '\n';
        exitCode = 1;
    }
    // The poses are compared only after the log's last frame; a replay stopped earlier has nothing
    // to match.
    if (replay_ && replay_->Done()) {
        if (const std::string how = replay_->Divergence(poses); !how.empty()) {
            std::cerr << "sticktower: the replay ended otherwise than the recording: " << how << '\n';
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace st
