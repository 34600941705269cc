// The pointer's axes in a drag: half the window's shorter side is 45 units, each way toward an
// edge near the press counts for more so that the drag reaches kReach units before that edge,
// and a finger that comes back over its path takes its units back.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "runtime/DragScale.h"
#include "runtime/Input.h"

namespace st::test {
namespace {

Vec2 Axes(const Input& in) { return {in.GetAxis("Mouse X"), in.GetAxis("Mouse Y")}; }

TEST(DragScaleTest, HalfTheShorterSideIs45UnitsWhereTheEdgesAreFar) {
    const DragScale portrait({540, 960}, {270, 480});
    EXPECT_FLOAT_EQ(portrait.UnitsAt({0, 480}).x, -45);
    EXPECT_FLOAT_EQ(portrait.UnitsAt({270, 750}).y, 45);
    const DragScale landscape({1280, 720}, {640, 360});
    EXPECT_FLOAT_EQ(landscape.UnitsAt({1000, 360}).x, 45) << "the height, not the width, in a wide window";
    EXPECT_FLOAT_EQ(landscape.UnitsAt({640, 0}).y, -45);
}

// A press near one edge: the way to it gives kReach units at the margin before the edge, the way
// back across the window keeps the plain scale.
struct NearEdge {
    const char* name;
    Vec2 screen;
    Vec2 press;
    Vec2 toward;  // the near edge's direction
};
void PrintTo(const NearEdge& c, std::ostream* os) { *os << c.name; }

class NearEdgeTest : public ::testing::TestWithParam<NearEdge> {};

TEST_P(NearEdgeTest, ReachesItsUnitsBeforeTheEdge) {
    const NearEdge& c = GetParam();
    const DragScale scale(c.screen, c.press);
    const float side = std::min(c.screen.x, c.screen.y);
    const float margin = DragScale::kEdgeMargin * side;
    const Vec2 edge{c.toward.x > 0   ? c.screen.x - margin
                    : c.toward.x < 0 ? margin
                                     : c.press.x,
                    c.toward.y > 0   ? c.screen.y - margin
                    : c.toward.y < 0 ? margin
                                     : c.press.y};
    const Vec2 units = scale.UnitsAt(edge);
    const float along = c.toward.x != 0 ? units.x * c.toward.x : units.y * c.toward.y;
    EXPECT_NEAR(along, DragScale::kReach, 0.01f);
    // Away from that edge, 100 pixels are what they are anywhere.
    const Vec2 away = scale.UnitsAt(c.press - c.toward * 100);
    EXPECT_NEAR(-(away.x * c.toward.x + away.y * c.toward.y), 100 * DragScale::kUnitsPerShortSide / side, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Presses, NearEdgeTest,
                         ::testing::Values(NearEdge{"PortraitRight", {540, 960}, {430, 480}, {1, 0}},
                                           NearEdge{"PortraitLeft", {540, 960}, {100, 300}, {-1, 0}},
                                           NearEdge{"PortraitBottom", {540, 960}, {270, 120}, {0, -1}},
                                           NearEdge{"LandscapeBottom", {1280, 720}, {640, 150}, {0, -1}},
                                           NearEdge{"LandscapeTop", {1280, 720}, {200, 600}, {0, 1}},
                                           NearEdge{"PhoneRight", {780, 1688}, {600, 900}, {1, 0}}));

TEST(DragScaleTest, APressAtTheEdgeGainsAtMostTheLargestBoost) {
    const DragScale scale({540, 960}, {538, 480});
    const float plain = DragScale::kUnitsPerShortSide / 540;
    EXPECT_NEAR(scale.UnitsAt({539, 480}).x, plain * DragScale::kMaxBoost, 1e-4f);
    EXPECT_NEAR(scale.PixelsPerUnit({1, 0}).x, 1 / (plain * DragScale::kMaxBoost), 1e-3f);
}

// Through the game's input: frame by frame the axes follow the finger's moves, and sum to nothing
// once it is back where it pressed, whichever ways it went.
TEST(DragScaleTest, InputAxesFollowTheFingerAndComeBackWithIt) {
    Input in;
    in.SetScreenSize({540, 960});
    const Vec2 press{470, 200};  // near the right edge and the bottom
    in.BeginFrame();
    in.PointerDown(press);
    EXPECT_EQ(Axes(in), (Vec2{})) << "a press moves nothing";
    const DragScale scale({540, 960}, press);
    Vec2 at = press, sum{};
    const Vec2 path[] = {{1, 0}, {20, -30}, {25, -60}, {-80, 20}, {-100, 50}, {134, 20}};
    for (const Vec2 step : path) {
        in.BeginFrame();
        const Vec2 before = at;
        at = at + step;
        in.PointerMove(at);
        const Vec2 axes = Axes(in);
        const Vec2 expected = scale.UnitsAt(at) - scale.UnitsAt(before);
        EXPECT_NEAR(axes.x, expected.x, 1e-3f);
        EXPECT_NEAR(axes.y, expected.y, 1e-3f);
        EXPECT_GT(axes.x * step.x, 0) << "the stick goes the finger's way";
        sum = sum + axes;
    }
    EXPECT_EQ(at, press);
    EXPECT_NEAR(sum.x, 0, 1e-3f);
    EXPECT_NEAR(sum.y, 0, 1e-3f);

    // Let go and press elsewhere: the new press has the plain scale of a window's middle.
    in.BeginFrame();
    in.PointerUp(at);
    in.BeginFrame();
    in.PointerDown({270, 480});
    in.BeginFrame();
    in.PointerMove({300, 480});
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 30 * DragScale::kUnitsPerShortSide / 540);
}

}  // namespace
}  // namespace st::test
