#pragma once
// Records a run's input frame by frame (--record), as the game received it. A driver's input
// (the window's) comes as the frames it applied. What the built-in player wrote straight into
// the input is worked out from the state it left, and every frame is checked by applying it to
// the state before: a frame the log cannot hold exactly gets one line in the debug log.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameRecording.h"
#include "app/InputLog.h"

namespace st {

class InputRecorder {
public:
    /// Writes to `file` a run started with `options` whose input stands as `input` now;
    /// nullptr with the reason in one line in `why` when the file cannot be written. With an
    /// empty `file`, nothing is written but the frames still reach CopyTo's recording.
    static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file, const GameOptions& options,
                                               const Input& input, std::string& why);

    /// The session's input feed: `input` as the frame's earlier writers (the built-in player)
    /// left it; `driver`, when set, writes the rest and returns what it wrote.
    void Capture(Input& input, const std::function<InputFrame(Input&)>& driver);
    /// The frame captured last ran with `dt`: it goes to the file.
    void EndFrame(float dt);
    /// Every frame ended from now on also goes to `memory` (not owned; null stops it).
    void CopyTo(GameRecording* memory) { memory_ = memory; }
    /// The input was set anew to `input` (a game begun afresh) before this frame's capture.
    void InputReset(const Input& input) { last_ = input; }
    /// Writes how the sticks ended and closes the file; false when the file could not be written.
    bool Finish(const std::vector<StickPose>& end);

private:
    InputRecorder(const std::filesystem::path& file, const GameOptions& options, const Input& input);

    std::optional<InputLogWriter> writer_;
    GameRecording* memory_ = nullptr;
    Input last_;  // as the last frame's writers left it
    LoggedFrame frame_;
    bool captured_ = false;
    long long frames_ = 0;
    bool warned_ = false;
};

/// True when the game can tell no difference between the two inputs.
bool SameInput(const Input& a, const Input& b);

}  // namespace st
