/*
 * Builds one LoggedFrame per frame from the state of the input before and after its writers ran,
 * and passes it on once the frame is over. Capture works out the pointer events, adds the driver's
 * and tests the result by applying it to the earlier state; EndFrame then adds the time step and
 * hands the frame to the file, the recording in memory or both. last_ links the frames, since each
 * is worked out from the state the previous one left.
 */
#include "app/InputRecorder.h"

#include "runtime/Debug.h"

namespace st {

namespace {

bool SamePointer(const Input& a, const Input& b) {
    return a.MousePosition() == b.MousePosition() && a.GetMouseButtonDown(0) == b.GetMouseButtonDown(0) &&
           a.GetMouseButtonUp(0) == b.GetMouseButtonUp(0) && a.GetMouseButton(0) == b.GetMouseButton(0) &&
           a.GetAxis("Mouse X") == b.GetAxis("Mouse X") && a.GetAxis("Mouse Y") == b.GetAxis("Mouse Y");
}

bool SameTouch(const Touch& a, const Touch& b) {
    return a.fingerId == b.fingerId && a.position == b.position && a.deltaPosition == b.deltaPosition &&
           a.phase == b.phase;
}

/// The pointer events that take `before` to `after`. A built-in player writes a press, a move
/// or a release a frame, or two of them: what it may do ends where the pointer ends up.
std::vector<PointerEvent> InferPointer(const Input& before, const Input& after) {
    const Vec2 p = after.MousePosition();
    const Vec2 was = before.MousePosition();
    using A = PointerAction;
    // The first list that fits is taken, so the order matters: an unchanged pointer matches the
    // empty list and logs nothing. The last two start at the old position, such as a release where
    // the pointer was and a press where it is now.
    const std::vector<std::vector<PointerEvent>> candidates = {
        {},
        {{A::Move, p}},
        {{A::Down, p}},
        {{A::Up, p}},
        {{A::Down, p}, {A::Up, p}},
        {{A::Up, p}, {A::Down, p}},
        {{A::Up, was}, {A::Down, p}},
        {{A::Down, was}, {A::Move, p}},
    };
    for (const auto& events : candidates) {
        Input trial = before;
        trial.SetScreenSize(after.ScreenSize());  // the axes scale with it
        // Back is left false because SamePointer does not look at it; Capture reads it from the
        // input itself.
        ApplyInputFrame({events, after.Touches(), false}, trial);
        if (SamePointer(trial, after)) return events;
    }
    return {{A::Move, p}};  // the nearest there is; the frame's check reports it
}

}  // namespace

bool SameInput(const Input& a, const Input& b) {
    if (!SamePointer(a, b) || a.ScreenSize() != b.ScreenSize() || a.BackPressed() != b.BackPressed()) return false;
    if (!(a.GyroAttitude() == b.GyroAttitude()) || a.TouchCount() != b.TouchCount()) return false;
    // Touches are compared by their place in the list, so the same touches in another order count
    // as different. The counts were found equal above, which keeps the index valid for both.
    for (int i = 0; i < a.TouchCount(); ++i)
        if (!SameTouch(a.GetTouch(i), b.GetTouch(i))) return false;
    return true;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file, const GameOptions& options,
                                                   const Input& input, std::string& why) {
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, options, input));
    // With an empty file name there is no writer, and so nothing that could fail.
    if (recorder->writer_ && !recorder->writer_->Ok()) {
        why = "cannot write the recording " + file.string();
        return nullptr;
    }
    return recorder;
}

InputRecorder::InputRecorder(const std::filesystem::path& file, const GameOptions& options, const Input& input)
    : last_(input) {
    if (!file.empty()) writer_.emplace(file, RunSettings::Of(options));
}

void InputRecorder::Capture(Input& input, const std::function<InputFrame(Input&)>& driver) {
    Input before = last_;
    before.BeginFrame();
    frame_ = {};
    // Has to come before the driver runs: the driver changes `input` too, and its events would
    // then be logged twice, once inferred and once as returned.
    frame_.input.pointer = InferPointer(before, input);
    if (driver) {
        const InputFrame driven = driver(input);
        frame_.input.pointer.insert(frame_.input.pointer.end(), driven.pointer.begin(), driven.pointer.end());
    }
    // Read after the driver, so that these hold what both writers left.
    frame_.input.touches = input.Touches();
    frame_.input.back = input.BackPressed();
    frame_.screen = input.ScreenSize();

    Input replayed = before;
    replayed.SetScreenSize(frame_.screen);
    ApplyInputFrame(frame_.input, replayed);
    if (!SameInput(replayed, input) && !warned_) {
        // frames_ counts the frames already ended, so the first frame is reported as 1.
        Debug::Log("Recording: the input of frame " + std::to_string(frames_ + 1) +
                   " cannot be logged exactly; a replay may differ from here on");
        warned_ = true;
    }
    // Keeps the real state and not the replayed one, so a frame that could not be logged exactly
    // does not spoil the inference of the next.
    last_ = input;
    captured_ = true;
}

void InputRecorder::EndFrame(float dt) {
    // Without a capture since the last call there is no new frame, and the old one must not be
    // written again.
    if (!captured_) return;
    frame_.dt = dt;
    if (writer_) writer_->Frame(frame_);
    if (memory_) memory_->Frame(frame_);
    captured_ = false;
    ++frames_;
}

bool InputRecorder::Finish(const std::vector<StickPose>& end) { return !writer_ || writer_->Finish(end); }

}  // namespace st
