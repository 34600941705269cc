/*
 * Event handlers update a list of tracked touches and queue pointer events; EndFrame then advances
 * the wheel's pinch, gives each touch its phase and hands over the queue. SetGeometry has to come
 * first, since both pixel conversions read the sizes it stores. The owner field decides which
 * source's events may press, move or release pointer button 0. Handlers only mark touches as
 * ended, and EndFrame alone removes them, once their last phase has been reported.
 */
#include "platform/InputMapper.h"

#include <algorithm>
#include <cmath>

namespace st {

void InputMapper::SetGeometry(Vec2 windowSize, Vec2 pixelSize) {
    // A zero-sized window keeps a scale of 1 instead of dividing by zero. A window 800 wide with
    // 1600 pixels gives 2.
    scale_ = {windowSize.x > 0 ? pixelSize.x / windowSize.x : 1.0f,
              windowSize.y > 0 ? pixelSize.y / windowSize.y : 1.0f};
    pixelSize_ = pixelSize;
}

// Window y grows downward and pixel y upward, hence the flip. At scale 2 and 1200 pixels high,
// (100, 50) becomes (200, 1100).
Vec2 InputMapper::MousePixels(Vec2 at) const { return {at.x * scale_.x, pixelSize_.y - at.y * scale_.y}; }

// Fractions need no window scale: on 1600 by 1200 pixels, (0.5, 0.25) becomes (800, 900).
Vec2 InputMapper::FingerPixels(Vec2 at) const { return {at.x * pixelSize_.x, pixelSize_.y - at.y * pixelSize_.y}; }

void InputMapper::Pointer(PointerAction action, Vec2 position) {
    frame_.pointer.push_back({action, position});
    // Cancel has no event of its own to take a position from, so it releases the pointer here.
    pointerAt_ = position;
}

// The returned reference points into the vector and holds only until the next Add. An ended touch
// not yet reported still occupies its id, so with 0 and 2 in the list the new touch gets 1.
InputMapper::Tracked& InputMapper::Add(Source source, Vec2 position) {
    // Like a phone's, finger ids are small and reused once a touch is over.
    int id = 0;
    while (std::any_of(touches_.begin(), touches_.end(), [id](const Tracked& t) { return t.id == id; })) ++id;
    Tracked t;
    t.id = id;
    t.source = source;
    t.position = t.reported = position;
    touches_.push_back(t);
    return touches_.back();
}

bool InputMapper::Live(Source source) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [source](const Tracked& t) { return t.source == source && !t.ended; });
}

// Skipping ended entries matters when a finger lifts and lands again within one frame: the old
// entry is still listed beside the new one.
InputMapper::Tracked* InputMapper::LiveFinger(std::int64_t device, std::int64_t finger) {
    for (Tracked& t : touches_)
        if (t.source == Source::Finger && !t.ended && t.device == device && t.finger == finger) return &t;
    return nullptr;
}

void InputMapper::End(Source source) {
    for (Tracked& t : touches_)
        if (t.source == source) t.ended = true;
}

void InputMapper::PlaceDrags(Vec2 mouse) {
    const Vec2 half{kTwoFingerGap / 2, 0};
    int middle = 0;
    for (Tracked& t : touches_) {
        if (t.ended) continue;
        if (t.source == Source::RightDrag) t.position = mouse;
        // The first live middle touch goes left and the second right. List order is stable, so
        // neither finger swaps sides: a mouse at x 500 puts them at 420 and 580.
        if (t.source == Source::MiddleDrag) t.position = middle++ == 0 ? mouse - half : mouse + half;
    }
}

// The view's gestures act while pointer button 0 is held, as under a phone's first finger; a
// mouse drag that stands for fingers holds it without picking what lies under the mouse.
void InputMapper::HoldForDrag(Vec2 at) {
    if (owner_ != Owner::None) return;
    owner_ = Owner::Drag;
    Pointer(PointerAction::Hold, at);
}

void InputMapper::ReleaseDrag(Vec2 at) {
    // Right and middle drags share one hold, so the pointer goes up only when the last of them
    // ends, and not at all if the left button has taken it over.
    if (owner_ != Owner::Drag || Live(Source::RightDrag) || Live(Source::MiddleDrag)) return;
    owner_ = Owner::None;
    Pointer(PointerAction::Up, at);
}

void InputMapper::OnMouseButton(const MouseButtonEvent& e) {
    if (e.fromTouch) return;  // the finger itself comes as a touch
    const Vec2 at = MousePixels(e.at);
    mouse_ = at;
    // Moved before the button is handled, so a drag that ends here ends at the release position.
    PlaceDrags(at);
    switch (e.button) {
        case MouseButton::Left:
            // A left press takes the pointer over from a drag but not from a finger. The matching
            // release is then ignored too, because the owner is not Mouse.
            if (e.down && owner_ != Owner::Finger) {
                owner_ = Owner::Mouse;
                Pointer(PointerAction::Down, at);
            } else if (!e.down && owner_ == Owner::Mouse) {
                owner_ = Owner::None;
                Pointer(PointerAction::Up, at);
            }
            break;
        case MouseButton::Right:
            if (!e.down) {
                End(Source::RightDrag);
                ReleaseDrag(at);
            } else if (!Live(Source::RightDrag)) {
                Add(Source::RightDrag, at);
                HoldForDrag(at);
            }
            break;
        case MouseButton::Middle:
            if (!e.down) {
                End(Source::MiddleDrag);
                ReleaseDrag(at);
            } else if (!Live(Source::MiddleDrag)) {
                Add(Source::MiddleDrag, at);
                Add(Source::MiddleDrag, at);
                // Both touches were added at the mouse; this spreads them before their first frame
                // reports them.
                PlaceDrags(at);
                HoldForDrag(at);
            }
            break;
        case MouseButton::Other: break;
    }
}

void InputMapper::OnMouseMotion(const MouseMotionEvent& e) {
    if (e.fromTouch) return;
    mouse_ = MousePixels(e.at);
    PlaceDrags(mouse_);
    // Unheld motion moves the pointer too, as a hovering mouse does; a finger that holds
    // pointer button 0 keeps it.
    if (owner_ != Owner::Finger) Pointer(PointerAction::Move, mouse_);
}

void InputMapper::OnWheel(const WheelEvent& e) {
    // A single infinite or NaN value would stay in the sum and spoil the steps that follow.
    if (std::isfinite(e.notches)) pinchPending_ += e.notches * kPinchPixelsPerNotch;
}

void InputMapper::OnFinger(const FingerEvent& e) {
    if (e.fromMouse) return;
    const Vec2 at = FingerPixels(e.at);
    const bool owns = owner_ == Owner::Finger && ownerDevice_ == e.device && ownerFinger_ == e.finger;
    switch (e.kind) {
        case FingerEvent::Kind::Down: {
            // A second Down for a finger still on the screen would otherwise track it twice.
            if (LiveFinger(e.device, e.finger)) return;
            // Worked out before Add, or the new finger would find itself in the list and never be
            // first.
            const bool first = std::none_of(touches_.begin(), touches_.end(),
                                            [](const Tracked& t) { return t.source == Source::Finger && !t.ended; });
            Tracked& t = Add(Source::Finger, at);
            t.device = e.device;
            t.finger = e.finger;
            // A finger landing while others are down, or while the mouse or a drag holds the
            // pointer, stays a plain touch for its whole life.
            if (first && owner_ == Owner::None) {
                owner_ = Owner::Finger;
                ownerDevice_ = e.device;
                ownerFinger_ = e.finger;
                Pointer(PointerAction::Down, at);
            }
            break;
        }
        case FingerEvent::Kind::Motion:
            if (Tracked* t = LiveFinger(e.device, e.finger)) {
                t->position = at;
                if (owns) Pointer(PointerAction::Move, at);
            }
            break;
        case FingerEvent::Kind::Up:
            if (Tracked* t = LiveFinger(e.device, e.finger)) {
                t->position = at;
                t->ended = true;
                if (owns) {
                    owner_ = Owner::None;
                    Pointer(PointerAction::Up, at);
                }
            }
            break;
    }
}

void InputMapper::Cancel() {
    if (owner_ != Owner::None) Pointer(PointerAction::Up, pointerAt_);
    owner_ = Owner::None;
    // Touches stay listed so that EndFrame can report them as Canceled. Those already ended keep
    // their normal ending.
    for (Tracked& t : touches_) {
        if (t.ended) continue;
        t.ended = true;
        t.canceled = true;
    }
    pinching_ = false;
    pinchPending_ = 0;
}

void InputMapper::PlacePinch() {
    const Vec2 half{pinchDistance_ / 2, 0};
    int n = 0;
    for (Tracked& t : touches_)
        if (t.source == Source::Pinch && !t.ended) t.position = n++ == 0 ? pinchCentre_ - half : pinchCentre_ + half;
}

void InputMapper::AdvancePinch() {
    // Far enough apart that a long backward turn still fits in one pinch, near enough to
    // stay clear of float trouble.
    constexpr float kMaxStartDistance = 4000;
    if (!pinching_) {
        if (pinchPending_ == 0) return;
        // The fingers land in this frame and move from the next, so the pinch sees them begin.
        pinching_ = true;
        pinchCentre_ = mouse_;
        // A closing pinch starts wide enough to play out fully: -240 pending starts at 300 and
        // closes to 60. An opening one starts at 60.
        pinchDistance_ =
            pinchPending_ < 0 ? std::min(kPinchMinDistance - pinchPending_, kMaxStartDistance) : kPinchMinDistance;
        Add(Source::Pinch, pinchCentre_);
        Add(Source::Pinch, pinchCentre_);
        PlacePinch();
        return;
    }
    // A third of what is left, but at least kPinchMinStep and never more than remains. One notch
    // of 80 plays as about 26.7, 20, 20 and 13.3.
    const float size = std::min(std::fabs(pinchPending_), std::max(kPinchMinStep, std::fabs(pinchPending_) / 3));
    float step = std::copysign(size, pinchPending_);
    // Stops a closing step at the least distance: from 70, a step of -20 becomes -10 and the other
    // 10 stay pending.
    step = std::max(step, kPinchMinDistance - pinchDistance_);
    if (std::fabs(step) < 1e-3f) {
        // Played out, or the fingers met: lift them; what is left starts the next pinch.
        End(Source::Pinch);
        pinching_ = false;
        // Clears a rounding remainder, which would otherwise start another pinch with nothing to
        // play.
        if (std::fabs(pinchPending_) < 1e-3f) pinchPending_ = 0;
        return;
    }
    pinchPending_ -= step;
    pinchDistance_ += step;
    PlacePinch();
}

InputFrame InputMapper::EndFrame() {
    // Has to run before the loop below, so this frame reports the pinch where it now stands.
    AdvancePinch();
    InputFrame out = std::move(frame_);
    frame_ = {};
    std::vector<int> over;
    for (Tracked& t : touches_) {
        Touch touch;
        touch.fingerId = t.id;
        touch.position = t.position;
        // Checked before the ended flag: a touch that began and ended between frames is reported
        // as Began now and Ended in the next frame.
        if (!t.shown) {
            touch.phase = TouchPhase::Began;
            t.shown = true;
        } else {
            // Measured from the last reported position, so several motions in one frame add up and
            // the final frame still carries the last movement.
            touch.deltaPosition = t.position - t.reported;
            if (t.ended) {
                touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                over.push_back(t.id);
            } else {
                touch.phase = touch.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            }
        }
        t.reported = t.position;
        out.touches.push_back(touch);
    }
    // Ids are unique within the list, ended touches included, so matching by id removes just the
    // ones reported as over.
    std::erase_if(touches_,
                  [&over](const Tracked& t) { return std::find(over.begin(), over.end(), t.id) != over.end(); });
    return out;
}

}  // namespace st
