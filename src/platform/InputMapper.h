#pragma once
// Desktop and touch-screen events as a phone's input. Left button: pointer button 0. Right and
// middle drags: one and two fingers, pressing nothing. Wheel: a pinch over a few frames. Fingers:
// touches, the first also pointer button 0, their mouse echoes dropped. Plain events in, one
// InputFrame a frame out (framebuffer pixels, origin bottom left), so it runs without SDL.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/InputFrame.h"

namespace st {

enum class MouseButton { Left, Middle, Right, Other };

struct MouseButtonEvent {
    MouseButton button = MouseButton::Left;
    bool down = true;
    Vec2 at;                 // window units
    bool fromTouch = false;  // synthesised from a finger
};

struct MouseMotionEvent {
    Vec2 at;  // window units
    bool fromTouch = false;
};

struct WheelEvent {
    float notches = 0;  // positive: turned away from the user
};

struct FingerEvent {
    enum class Kind { Down, Motion, Up };
    Kind kind = Kind::Down;
    std::int64_t device = 0;
    std::int64_t finger = 0;
    Vec2 at;                 // 0..1 of the window
    bool fromMouse = false;  // synthesised from the mouse
};

class InputMapper {
public:
    /// Change in the pinch's finger distance per wheel notch, and the least distance per frame
    /// while it plays (larger amounts go faster, in about three frames).
    static constexpr float kPinchPixelsPerNotch = 80;
    static constexpr float kPinchMinStep = 20;
    /// Closest the pinch's two fingers come; a pinch that gets there ends and the next begins.
    static constexpr float kPinchMinDistance = 60;
    /// Distance between the two fingers of a middle-button drag.
    static constexpr float kTwoFingerGap = 160;

    /// The window's size in its own units and in framebuffer pixels.
    void SetGeometry(Vec2 windowSize, Vec2 pixelSize);

    void OnMouseButton(const MouseButtonEvent& e);
    void OnMouseMotion(const MouseMotionEvent& e);
    void OnWheel(const WheelEvent& e);
    void OnFinger(const FingerEvent& e);
    void OnBack() { frame_.back = true; }
    /// Typed keys, as Input::Typed reads them; taken apart from the frame, which a recording keeps
    /// (a code typed online is not replayed).
    void OnText(std::string_view text) { typed_ += text; }
    std::string TakeTyped() { return std::exchange(typed_, {}); }
    /// Focus lost or minimised: pointer button 0 goes up and every touch is canceled.
    void Cancel();

    /// This frame's input, after its events. A touch is Began in the first frame it shows, then
    /// Moved or Stationary, and Ended (or Canceled) in one more frame, also when it began and
    /// ended between two frames.
    InputFrame EndFrame();

private:
    enum class Source { Finger, RightDrag, MiddleDrag, Pinch };
    struct Tracked {
        int id = 0;
        Source source = Source::Finger;
        std::int64_t device = 0, finger = 0;
        Vec2 position;       // now
        Vec2 reported;       // as the last frame gave it
        bool shown = false;  // given in a frame already
        bool ended = false;
        bool canceled = false;
    };
    enum class Owner { None, Mouse, Finger, Drag };  // Drag: a right or middle drag holds it, picking nothing

    Vec2 MousePixels(Vec2 at) const;
    Vec2 FingerPixels(Vec2 at) const;
    void Pointer(PointerAction action, Vec2 position);
    Tracked& Add(Source source, Vec2 position);
    bool Live(Source source) const;
    Tracked* LiveFinger(std::int64_t device, std::int64_t finger);
    void End(Source source);
    void HoldForDrag(Vec2 at);
    void ReleaseDrag(Vec2 at);
    void PlaceDrags(Vec2 mouse);
    void PlacePinch();
    void AdvancePinch();

    Vec2 scale_{1, 1};  // pixels per window unit
    Vec2 pixelSize_;
    Vec2 mouse_;      // pixels
    Vec2 pointerAt_;  // where pointer button 0 was last put
    Owner owner_ = Owner::None;
    std::int64_t ownerDevice_ = 0, ownerFinger_ = 0;
    std::vector<Tracked> touches_;  // in the order they began
    float pinchPending_ = 0;        // finger-distance change still to play, pixels
    bool pinching_ = false;
    float pinchDistance_ = 0;
    Vec2 pinchCentre_;
    InputFrame frame_;
    std::string typed_;
};

}  // namespace st
