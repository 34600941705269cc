#pragma once
// This frame's input as the game reads it, and the writer side that drivers (the window, the
// headless driver, the bot, tests) feed before each frame. Screen positions are pixels with
// the origin at the bottom left, as the game expects.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DragScale.h"
#include "runtime/Math.h"

namespace st {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Game side.
    bool GetMouseButtonDown(int button) const { return button == 0 && pressed_; }
    /// Whether this frame's press of pointer button 0 may pick: a mouse drag that stands for a
    /// finger turning the view presses it too, but must reach neither a control nor a stick.
    bool PressPicks() const { return pressed_ && picks_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && released_; }
    /// Where this frame's release of pointer button 0 was (a new press may have moved it since).
    Vec2 ReleasePosition() const { return releasedAt_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    Vec2 MousePosition() const { return pointer_; }
    /// "Mouse X" and "Mouse Y": pointer movement since the last frame, in the units of the
    /// DragScale of the last press (half the screen's shorter side is 45 of them, more near an
    /// edge); other names read 0.
    float GetAxis(std::string_view name) const;
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& Touches() const { return touches_; }
    bool BackPressed() const { return back_; }
    /// This frame's keys as typed: printable text in UTF-8, '\b' for a backspace, '\r' for Enter.
    std::string_view Typed() const { return typed_; }
    Quat GyroAttitude() const { return gyro_; }
    Vec2 ScreenSize() const { return screen_; }

    // Driver side. BeginFrame clears what holds for one frame only.
    void BeginFrame();
    void SetScreenSize(Vec2 size) { screen_ = size; }
    void PointerDown(Vec2 position, bool picks = true);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    /// Replaces this frame's touches; phases and deltas are the driver's to give.
    void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void PressBack() { back_ = true; }
    void Type(std::string_view keys) { typed_ += keys; }
    void SetGyroAttitude(Quat q) { gyro_ = q; }

private:
    Vec2 screen_{540, 960};
    Vec2 pointer_{};
    Vec2 releasedAt_{};
    Vec2 axes_{};  // this frame's "Mouse X" and "Mouse Y"
    DragScale drag_;
    bool pressed_ = false, released_ = false, held_ = false, back_ = false, picks_ = false;
    std::vector<Touch> touches_;
    std::string typed_;
    Quat gyro_{};
};

}  // namespace st
