// Desktop and touch-screen events as the game's input: which ones press pointer button 0, which
// become touches, with what phases and deltas, on a high-DPI window.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/InputMapper.h"

namespace st::test {
namespace {

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool Presses(const InputFrame& f) {
    for (const PointerEvent& e : f.pointer)
        if (e.action != PointerAction::Move) return true;
    return false;
}

// A 540 x 960 window on a screen with two pixels to the unit.
class InputMapperTest : public ::testing::Test {
protected:
    InputMapperTest() { mapper.SetGeometry({540, 960}, {1080, 1920}); }

    /// Ends the frame and gives it to `input`, as the window does.
    InputFrame Frame() {
        input.BeginFrame();
        InputFrame f = mapper.EndFrame();
        ApplyInputFrame(f, input);
        return f;
    }
    void Mouse(MouseButton b, bool down, Vec2 at) { mapper.OnMouseButton({b, down, at, false}); }
    void Move(Vec2 at) { mapper.OnMouseMotion({at, false}); }
    void Finger(FingerEvent::Kind kind, std::int64_t id, Vec2 at) { mapper.OnFinger({kind, 1, id, at, false}); }

    InputMapper mapper;
    Input input;
};

TEST_F(InputMapperTest, LeftButtonIsPointerZeroInFramebufferPixelsFromTheBottom) {
    Mouse(MouseButton::Left, true, {10, 20});
    InputFrame f = Frame();
    ASSERT_EQ(f.pointer.size(), 1u);
    EXPECT_EQ(f.pointer[0].action, PointerAction::Down);
    EXPECT_EQ(f.pointer[0].position, (Vec2{20, 1880}));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(f.touches.empty()) << "a mouse press is no touch";

    Move({40, 10});
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition(), (Vec2{80, 1900}));
    EXPECT_GT(input.GetAxis("Mouse X"), 0);
    EXPECT_GT(input.GetAxis("Mouse Y"), 0) << "up the window is up for the game";

    Mouse(MouseButton::Left, false, {40, 10});
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

// Right: one finger; middle: two, side by side. Both hold pointer button 0, as a phone's first
// finger does, so that the view's gestures act, but the press picks neither a stick nor a button.
struct DragCase {
    const char* name;
    MouseButton button;
    int fingers;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class MouseDragTest : public InputMapperTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(MouseDragTest, IsTouchesThatBeginMoveAndEndHoldingPointerZeroWithoutPicking) {
    const DragCase& c = GetParam();
    Mouse(c.button, true, {100, 100});
    InputFrame f = Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.PressPicks()) << "the press picks nothing";
    ASSERT_EQ(static_cast<int>(f.touches.size()), c.fingers);
    for (const Touch& t : f.touches) {
        EXPECT_EQ(t.phase, TouchPhase::Began);
        EXPECT_EQ(t.deltaPosition, Vec2{});
    }
    if (c.fingers == 2)
        EXPECT_NEAR(Length(f.touches[0].position - f.touches[1].position), InputMapper::kTwoFingerGap, 1e-3);
    else
        EXPECT_EQ(f.touches[0].position, (Vec2{200, 1720}));

    Move({110, 95});
    f = Frame();
    ASSERT_EQ(static_cast<int>(f.touches.size()), c.fingers);
    for (const Touch& t : f.touches) {
        EXPECT_EQ(t.phase, TouchPhase::Moved);
        EXPECT_EQ(t.deltaPosition, (Vec2{20, 10})) << "every finger follows the mouse";
    }
    f = Frame();
    for (const Touch& t : f.touches) EXPECT_EQ(t.phase, TouchPhase::Stationary);

    Mouse(c.button, false, {110, 95});
    f = Frame();
    ASSERT_EQ(static_cast<int>(f.touches.size()), c.fingers);
    for (const Touch& t : f.touches) EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0)) << "released with the button";
    EXPECT_TRUE(Frame().touches.empty());
    EXPECT_FALSE(input.GetMouseButton(0));
}

INSTANTIATE_TEST_SUITE_P(Mapping, MouseDragTest,
                         ::testing::Values(DragCase{"RightIsOneFinger", MouseButton::Right, 1},
                                           DragCase{"MiddleIsTwoFingers", MouseButton::Middle, 2}));

// Wheel turns, (frame, notches), as a pinch: the distance change that PinchToZoom adds up over
// the frames must come to the wheel's total, each pinch seen from Began to Ended.
struct WheelCase {
    const char* name;
    std::vector<std::pair<int, float>> turns;
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class WheelTest : public InputMapperTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, IsAPinchPlayedOverAFewFramesThatAddsUpToTheTurn) {
    const WheelCase& c = GetParam();
    Move({270, 480});
    Frame();
    float notches = 0, spread = 0;
    int pinches = 0, moved = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (auto [at, n] : c.turns)
            if (at == frame) {
                mapper.OnWheel({n});
                notches += n;
            }
        const InputFrame f = Frame();
        EXPECT_FALSE(Presses(f)) << "a pinch picks nothing";
        if (f.touches.empty()) continue;
        ASSERT_EQ(f.touches.size(), 2u);
        const Touch& a = f.touches[0];
        const Touch& b = f.touches[1];
        ASSERT_EQ(a.phase, b.phase);
        if (a.phase == TouchPhase::Began) {
            ++pinches;
            EXPECT_EQ(a.deltaPosition, Vec2{});
        }
        if (a.phase == TouchPhase::Moved) ++moved;
        EXPECT_GE(Length(a.position - b.position), InputMapper::kPinchMinDistance - 1e-3f);
        spread +=
            Length(a.position - b.position) - Length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    }
    EXPECT_TRUE(input.Touches().empty()) << "every pinch ended";
    EXPECT_NEAR(spread, notches * InputMapper::kPinchPixelsPerNotch, 0.05f);
    EXPECT_GE(moved, 2 * pinches) << "spread over frames, not done in one";
}

INSTANTIATE_TEST_SUITE_P(Mapping, WheelTest,
                         ::testing::Values(WheelCase{"ForwardSpreads", {{0, 1}}},
                                           WheelCase{"BackwardPinches", {{0, -1}}},
                                           WheelCase{"SmoothScrolling", {{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}},
                                           WheelCase{"LongTurnBack", {{0, -12}}},
                                           // The fingers meet mid-pinch: a second pinch does the rest.
                                           WheelCase{"ForwardThenFarBack", {{0, 1}, {2, -6}}}));

TEST_F(InputMapperTest, FirstFingerIsAlsoPointerZeroAndItsMouseEchoIsDropped) {
    Finger(FingerEvent::Kind::Down, 7, {0.5f, 0.25f});
    mapper.OnMouseButton({MouseButton::Left, true, {270, 240}, true});  // SDL's echo of the finger
    mapper.OnMouseMotion({{270, 240}, true});
    InputFrame f = Frame();
    ASSERT_EQ(f.pointer.size(), 1u) << "one press, not two";
    EXPECT_EQ(f.pointer[0].action, PointerAction::Down);
    EXPECT_EQ(f.pointer[0].position, (Vec2{540, 1440}));
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].fingerId, 0);

    Finger(FingerEvent::Kind::Down, 9, {0.25f, 0.25f});
    Finger(FingerEvent::Kind::Motion, 9, {0.3f, 0.25f});
    f = Frame();
    EXPECT_TRUE(f.pointer.empty()) << "a second finger is a touch only";
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[1].fingerId, 1);

    Finger(FingerEvent::Kind::Up, 7, {0.5f, 0.25f});
    f = Frame();
    ASSERT_EQ(f.pointer.size(), 1u);
    EXPECT_EQ(f.pointer[0].action, PointerAction::Up);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);

    // Pointer button 0 goes to a finger that lands with no other finger down, not to this one.
    Finger(FingerEvent::Kind::Down, 3, {0.1f, 0.1f});
    f = Frame();
    EXPECT_TRUE(f.pointer.empty());
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[1].fingerId, 0) << "ids are reused once a touch is over";
    mapper.OnFinger({FingerEvent::Kind::Down, -1, 0, {0.9f, 0.9f}, true});  // a touch made up from the mouse
    EXPECT_EQ(Frame().touches.size(), 2u);
}

TEST_F(InputMapperTest, TapBetweenTwoFramesStillShowsItsTouchBeginAndEnd) {
    Finger(FingerEvent::Kind::Down, 1, {0.5f, 0.5f});
    Finger(FingerEvent::Kind::Up, 1, {0.5f, 0.5f});
    InputFrame f = Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    f = Frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame().touches.empty());
}

TEST_F(InputMapperTest, LosingFocusLetsGoOfEverythingHeld) {
    Mouse(MouseButton::Left, true, {10, 10});
    Mouse(MouseButton::Right, true, {10, 10});
    mapper.OnWheel({2});
    Frame();
    mapper.Cancel();
    InputFrame f = Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    ASSERT_FALSE(f.touches.empty());
    for (const Touch& t : f.touches) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_TRUE(Frame().touches.empty()) << "the pinch does not play on";

    // The buttons' own releases come later, from the other window's side: nothing more happens.
    Mouse(MouseButton::Left, false, {10, 10});
    Mouse(MouseButton::Right, false, {10, 10});
    f = Frame();
    EXPECT_TRUE(f.pointer.empty());
    EXPECT_TRUE(f.touches.empty());
}

}  // namespace
}  // namespace st::test
