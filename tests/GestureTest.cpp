/*
 * Drives the three touch gestures through whole runtime frames and checks what they do to one
 * shared object. Build makes a fresh world in which rotate, translate and zoom all act on the same
 * tower, and Frame feeds one frame of touches and pointer events. The tests then compare the
 * tower's transform and the gestures' Did flags with values worked out from pixel distances. Build
 * has to come before Frame, and a held press lasts from one Frame to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WorldFixture.h"
#include "classic/PinchToZoom.h"
#include "classic/SwipeToRotateV2.h"
#include "classic/SwipeToTranslate.h"
#include "runtime/Input.h"

namespace st::test {
namespace {

constexpr Vec3 kStart{0, 0, 10};  // the construction stands off the pivot, which is at the origin

void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// A quaternion and its negative describe the same rotation, so a negative dot product means that
// the signs differ and got is flipped before comparing. The tolerance is fine enough for the
// smallest turn tested: 0.1 degree gives a y component of about 0.00087.
void ExpectSameRotation(Quat got, Quat want) {
    if (got.w * want.w + got.x * want.x + got.y * want.y + got.z * want.z < 0) got = {-got.w, -got.x, -got.y, -got.z};
    EXPECT_NEAR(got.w, want.w, 1e-5f);
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// The phase follows from the movement, so a finger with a zero delta is reported as Stationary.
Touch Finger(int id, Vec2 position, Vec2 delta) {
    return {id, position, delta, delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved};
}

// Two fingers on a horizontal line whose distance went from `previous` to `current` pixels.
std::vector<Touch> Pinch(float previous, float current) {
    // The second finger does all the moving: its position less its delta is 100 + previous, which
    // is where it stood a frame ago.
    return {Finger(0, {100, 500}, {}), Finger(1, {100 + current, 500}, {current - previous, 0})};
}

// The three gestures on one object at the origin, all acting on "Tower".
class GestureTest : public WorldTest {
protected:
    // May be called repeatedly within a test. Resetting the world ends the previous objects, so
    // the pointers below are valid only until the next call.
    void Build(Quat rotation = {}, Vec3 scale = {1, 1, 1}) {
        runtime.ResetWorld();
        GameObject& tower = world().CreateObject("Tower");
        tower.transform().SetPosition(kStart);
        tower.transform().SetRotation(rotation);
        tower.transform().SetLocalScale(scale);
        GameObject& gestures = world().CreateObject("Gestures");
        rotate = &gestures.AddComponent<SwipeToRotateV2>();
        translate = &gestures.AddComponent<SwipeToTranslate>();
        zoom = &gestures.AddComponent<PinchToZoom>();
        // Assigned before Begin, so the gestures have their target when the world starts.
        rotate->Construction = translate->Construction = zoom->Construction = tower;
        // The local reference hides the member of the same name, hence this->.
        this->tower = &tower.transform();
        world().Begin();
    }

    // One frame; the first finger is pointer button 0, as on a phone.
    void Frame(std::vector<Touch> touches, bool press = false, bool release = false) {
        Input& in = runtime.input();
        in.BeginFrame();
        const Vec2 at = touches.empty() ? Vec2{270, 480} : touches.front().position;
        // The press goes in before the release, so a frame with both is a complete tap. Both use
        // the first finger's position, or a fixed point when no finger is down.
        if (press) in.PointerDown(at);
        if (release) in.PointerUp(at);
        in.SetTouches(std::move(touches));
        runtime.Frame(1.0f / 60.0f);
    }

    SwipeToRotateV2* rotate = nullptr;
    SwipeToTranslate* translate = nullptr;
    PinchToZoom* zoom = nullptr;
    Transform* tower = nullptr;
};

// When the pointer button went down relative to the frame under test. ReleasedEarlier means
// pressed in one frame and let go in the next, both before the touches arrive.
enum class Press { Never, ThisFrame, Earlier, ReleasedEarlier };

TEST_F(GestureTest, OneFrameOfTouchesTurnsMovesOrScalesTheConstruction) {
    const Quat upright{};
    const Quat onItsSide = Quat::AngleAxis(90, {0, 0, 1});  // its up axis points along -x
    // Turned about up, so that moving along the construction's own axes would give another result
    // than moving along the screen's.
    const Quat turned = Quat::AngleAxis(90, {0, 1, 0});
    // Swipes turn by 0.05 degree per pixel: 2 px give 0.1 degree here, 40 px give the 2 degrees of
    // tilt, and 20 px the 1 degree about its own up.
    const Quat swipeRight = Quat::AngleAxis(-0.1f, {0, 1, 0});
    const Quat tilt = Quat::AngleAxis(2, {1, 0, 0});
    const Quat aboutOwnUp = Quat::AngleAxis(-1, onItsSide * Vec3{0, 1, 0});
    // Fingers 200 px apart spreading to 300 while both move up by 40 px, one of them also right by 100.
    const std::vector<Touch> twoFingers{Finger(0, {100, 500}, {0, 40}), Finger(1, {400, 500}, {100, 40})};
    const std::vector<Touch> twoStill{Finger(0, {100, 500}, {}), Finger(1, {400, 500}, {})};

    struct Case {
        const char* name;
        Press press;
        Quat start;
        std::vector<Touch> touches;
        Quat rotation;
        // A turn goes about the pivot at the origin, so it carries the construction along: the
        // expected place is the rotation applied to kStart.
        Vec3 position;
        float scale;
        // For the two-finger case, a mean movement of 50 px right and 40 px up at 0.0005 per pixel
        // gives 0.025 and 0.02. The spread of 100 px at 0.001 gives a scale of 1.1.
        bool didRotate, didTranslate, didZoom;
    } cases[] = {
        {"a 1.9 px jitter does not turn",
         Press::ThisFrame,
         upright,
         {Finger(0, {200, 300}, {1, 0.9f})},
         upright,
         kStart,
         1,
         false,
         false,
         false},
        {"2 px to the right turns -0.1 degree about up",
         Press::ThisFrame,
         upright,
         {Finger(0, {200, 300}, {2, 0})},
         swipeRight,
         swipeRight * kStart,
         1,
         true,
         false,
         false},
        {"a vertical swipe tilts about the world's x axis",
         Press::Earlier,
         upright,
         {Finger(0, {200, 300}, {0, 40})},
         tilt,
         tilt * kStart,
         1,
         true,
         false,
         false},
        {"a horizontal swipe turns about the construction's own up",
         Press::Earlier,
         onItsSide,
         {Finger(0, {200, 300}, {20, 0})},
         aboutOwnUp * onItsSide,
         aboutOwnUp * kStart,
         1,
         true,
         false,
         false},
        {"two fingers do not turn but move along the screen and scale", Press::Earlier, turned, twoFingers, turned,
         kStart + Vec3{0.025f, 0.02f, 0}, 1.1f, false, true, true},
        {"no press since the release: a swipe does nothing",
         Press::ReleasedEarlier,
         upright,
         {Finger(0, {200, 300}, {40, 0})},
         upright,
         kStart,
         1,
         false,
         false,
         false},
        {"no press at all: two fingers only scale", Press::Never, upright, twoFingers, upright, kStart, 1.1f, false,
         false, true},
        {"two still touches raise DidZoom and change nothing", Press::Earlier, upright, twoStill, upright, kStart, 1,
         false, false, true},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.start);
        // The earlier press comes in a frame without touches, so it changes the held state and
        // moves nothing.
        if (c.press == Press::Earlier || c.press == Press::ReleasedEarlier) Frame({}, true);
        if (c.press == Press::ReleasedEarlier) Frame({}, false, true);
        Frame(c.touches, c.press == Press::ThisFrame);

        ExpectSameRotation(tower->Rotation(), c.rotation);
        ExpectNear(tower->Position(), c.position);
        ExpectNear(tower->LocalScale(), {c.scale, c.scale, c.scale});
        EXPECT_EQ(rotate->DidRotate, c.didRotate);
        EXPECT_EQ(translate->DidTranslate, c.didTranslate);
        EXPECT_EQ(zoom->DidZoom, c.didZoom);
    }
}

TEST_F(GestureTest, SwipesActOnlyWhileHeldAndOnlyOnThisFramesMovement) {
    Build();
    const std::vector<Touch> swipe{Finger(0, {200, 300}, {40, 0})};  // -2 degrees
    // The angle is the total since Build, not the turn made by the last frame.
    const auto expectTurned = [&](float degrees) {
        ExpectSameRotation(tower->Rotation(), Quat::AngleAxis(degrees, {0, 1, 0}));
    };

    Frame(swipe, true, true);  // pressed and released in one frame: acts, then idle
    expectTurned(-2);
    Frame(swipe);
    expectTurned(-2);
    // This press is not released, so the button stays held through the next two frames.
    Frame(swipe, true);
    expectTurned(-4);
    Frame({Finger(0, {240, 300}, {1, 0.9f})});  // still held: no inertia from the last frame
    expectTurned(-4);
    // The frame of the release still acts: 40 px to the left undo 2 of the 4 degrees. The same
    // swipe a frame later does nothing.
    Frame({Finger(0, {200, 300}, {-40, 0})}, false, true);
    expectTurned(-2);
    Frame(swipe);
    expectTurned(-2);
}

TEST_F(GestureTest, PinchChangesEachScaleComponentAndClamps) {
    struct Case {
        const char* name;
        Vec3 start;
        float previous, current;  // finger distance, pixels
        Vec3 scale;
    } cases[] = {
        {"at the upper bound, spreading further", {2.5f, 2.5f, 2.5f}, 200, 300, {2.5f, 2.5f, 2.5f}},
        {"at the lower bound, pinching further", {0.5f, 0.5f, 0.5f}, 300, 200, {0.5f, 0.5f, 0.5f}},
        {"1000 px pinch moves each by 1, then clamps", {1, 2, 3}, 1100, 100, {0.5f, 1, 2}},
        {"spread beyond the upper bound clamps", {2.45f, 1, 1}, 100, 200, {2.5f, 1.1f, 1.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({}, c.start);
        // No press is sent, since pinching, unlike the other two gestures, does not need one.
        Frame(Pinch(c.previous, c.current));
        ExpectNear(tower->LocalScale(), c.scale, 1e-5f);
    }
}

}  // namespace
}  // namespace st::test
