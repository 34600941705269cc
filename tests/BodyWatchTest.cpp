/*
 * Checks that BodyWatch counts each stray physics body once, either as non-finite or as out of
 * bounds, in a world run by BulletPhysics. Each frame steps the world and then lets the watch look
 * at it, so the watch sees what the physics has made of a change. The parameterised test spoils
 * one body beside sound ones and keeps looking; the last test replaces a counted body with a new
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "WorldFixture.h"
#include "app/BodyWatch.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"

namespace st::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class BodyWatchTest : public WorldTest {
protected:
    BodyWatchTest() {
        // The setup must be in place before ResetWorld, which builds the world that the tests then
        // use. physics() relies on this and dereferences the result of Of without a check.
        runtime.SetWorldSetup([](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w)); });
        runtime.ResetWorld();
    }
    BulletPhysics& physics() { return *BulletPhysics::Of(world()); }
    // A box without a RigidBody has a collider alone and stands for a static body. Gravity is off
    // for the others, so a sound box does not fall out of bounds during the many frames of a test.
    GameObject& Box(const char* name, Vec3 at, bool dynamic = true) {
        GameObject& box = world().CreateObject(name);
        box.transform().SetPosition(at);
        box.AddComponent<BoxCollider>();
        if (dynamic) box.AddComponent<RigidBody>().useGravity = false;
        return box;
    }
    // A frame, then a look, as the run's observer does.
    void Frame() {
        Step();
        watch.Check(world());
    }
    BodyWatch watch;
};

// The spoil function gets the physics as well as the object, since velocity and spin are set
// through the former and the pose through the latter. The two numbers are the totals expected at
// the end of the test.
struct StrayCase {
    const char* name;
    std::function<void(BulletPhysics&, GameObject&)> spoil;
    int nonFinite, outside;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.name; }

class BodyWatchStrayTest : public BodyWatchTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(BodyWatchStrayTest, CountsTheBodyOnceWhileSoundOnesPassUnseen) {
    Box("sound", {0, 1, 0});
    // One unit inside the bounds on all three axes, so a limit drawn too tight, or a static body
    // judged wrongly, would show up as a count.
    Box("static sound", {BodyWatch::kHigh.x - 1, BodyWatch::kLow.y + 1, BodyWatch::kLow.z + 1}, false);
    GameObject& spoilt = Box("spoilt", {10, 1, 10});
    Frame();
    // The body has been seen sound before it is spoilt, so the watch must notice a change in a
    // body it already knows.
    ASSERT_EQ(watch.NonFinite() + watch.OutOfBounds(), 0);
    GetParam().spoil(physics(), spoilt);
    // Long enough for a look at every body, and for a second one that must not count it again.
    for (int i = 0; i < 2 * BodyWatch::kFullLookFrames; ++i) Frame();
    // Each case expects one total to be 1 and the other 0: a body that is not finite must not be
    // counted as out of bounds too.
    EXPECT_EQ(watch.NonFinite(), GetParam().nonFinite);
    EXPECT_EQ(watch.OutOfBounds(), GetParam().outside);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyWatchStrayTest,
                         ::testing::Values(StrayCase{"NaNPosition",
                                                     [](BulletPhysics&, GameObject& o) {
                                                         o.transform().SetPosition({kNaN, 1, 0});
                                                     },
                                                     1, 0},
                                           StrayCase{"NaNRotation",
                                                     [](BulletPhysics&, GameObject& o) {
                                                         // The position stays finite here, so a look at
                                                         // positions alone would miss this body.
                                                         o.transform().SetRotation({kNaN, 0, 0, 1});
                                                     },
                                                     1, 0},
                                           StrayCase{"NaNVelocity",
                                                     [](BulletPhysics& p, GameObject& o) {
                                                         p.SetVelocity(o, {0, kNaN, 0});
                                                     },
                                                     1, 0},
                                           StrayCase{"InfiniteSpin",
                                                     [](BulletPhysics& p, GameObject& o) {
                                                         // Infinity equals itself, unlike NaN, so a test for
                                                         // NaN alone would not find it.
                                                         p.SetAngularVelocity(o, {0, 0, kInf});
                                                     },
                                                     1, 0},
                                           StrayCase{"PastTheSide",
                                                     [](BulletPhysics&, GameObject& o) {
                                                         o.transform().SetPosition({BodyWatch::kHigh.x + 1, 1, 0});
                                                     },
                                                     0, 1},
                                           StrayCase{"BelowTheFloor",
                                                     [](BulletPhysics&, GameObject& o) {
                                                         o.transform().SetPosition({0, BodyWatch::kLow.y - 1, 0});
                                                     },
                                                     0, 1},
                                           StrayCase{"FlungUp",
                                                     [](BulletPhysics& p, GameObject& o) {
                                                         // Here the physics carries the body out, not the
                                                         // test: it starts at y 1 with a million units a
                                                         // second upwards. All its values stay finite, so it
                                                         // belongs to the out-of-bounds count.
                                                         p.SetVelocity(o, {0, 1e6f, 0});
                                                     },
                                                     0, 1},
                                           StrayCase{"StaticMovedOut",
                                                     [](BulletPhysics&, GameObject& o) {
                                                         // With its RigidBody removed the box keeps its
                                                         // collider alone, so this covers a static body that
                                                         // is moved one unit past the limit.
                                                         o.RemoveComponent(*o.GetComponent<RigidBody>());
                                                         o.transform().SetPosition({0, 1, BodyWatch::kLow.z - 1});
                                                     },
                                                     0, 1}),
                         [](const ::testing::TestParamInfo<StrayCase>& info) { return std::string(info.param.name); });

TEST_F(BodyWatchTest, ABodyGoneAndANewOneAstrayCountTwice) {
    GameObject& first = Box("first", {0, 1, 0});
    first.transform().SetPosition({0, BodyWatch::kHigh.y + 1, 0});
    // One look must be enough to count the only box in the world.
    Frame();
    ASSERT_EQ(watch.OutOfBounds(), 1);
    world().Destroy(first);
    // This frame shows the watch a world without the first box before the second is made. The new
    // box must then count as another body, even if it were given the memory of the old one.
    Frame();
    Box("second", {0, BodyWatch::kHigh.y + 1, 0});
    Frame();
    // The second look at the same stray box must add nothing: one for each box makes 2, not 3.
    Frame();
    EXPECT_EQ(watch.OutOfBounds(), 2);
}

}  // namespace
}  // namespace st::test
