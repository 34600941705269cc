/*
 * Checks rotations, transform chains and the random range against numbers worked out by hand. The
 * quaternion tests come first because they fix the turning direction that the later expected
 * positions rely on. The transform tests build small parent chains in a fixture's world, change
 * one link and read the pose again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WorldFixture.h"
#include "runtime/Random.h"

namespace st::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A positive turn about y takes +x towards -z and +z towards +x. The expected values in the
// transform tests below follow from this.
TEST(MathTest, TurningAboutYFollowsTheGameConvention) {
    ExpectNear(Quat::AngleAxis(45, {0, 1, 0}) * Vec3{1, 0, 0}, {0.70710678f, 0, -0.70710678f});
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3{0, 0, 1}, {1, 0, 0});
}

TEST(MathTest, EulerAnglesRoundTripIntoZeroTo360) {
    // Negative and over-full angles come back wrapped: -45 as 315, -30 as 330, 400 as 40.
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{0, -45, 0}, {0, 315, 0}}, {{10, 20, 30}, {10, 20, 30}},
        {{-30, 400, 0}, {330, 40, 0}}, {{0, 360, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 e = Quat::Euler(c.in).EulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // 0 and 359.99 are the same angle; compare through the rotation they make.
        const Quat back = Quat::Euler(e), want = Quat::Euler(c.out);
        // A quaternion and its negative are the same rotation, so the dot product's absolute value
        // is compared with 1.
        EXPECT_NEAR(std::fabs(back.w * want.w + back.x * want.x + back.y * want.y + back.z * want.z), 1.0f, 1e-4f);
        // Near the wrap the angle may read as 0 or just under 360, so y is compared directly only
        // when it is well away from both.
        if (c.out.y > 1 && c.out.y < 359) {
            EXPECT_NEAR(e.y, c.out.y, 1e-2f);
        }
    }
}

TEST_F(WorldTest, WorldAndLocalPosesThroughParents) {
    auto& parent = world().CreateObject("p");
    auto& child = world().CreateObject("c", &parent);
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and lands at
    // 12 with the parent's 10.
    ExpectNear(child.transform().Position(), {12, 0, 0});
    child.transform().SetPosition({10, 5, 0});
    // The way back: (10, 5, 0) less the parent's position is (0, 5, 0), which the turn leaves
    // alone and the scale halves.
    ExpectNear(child.transform().LocalPosition(), {0, 2.5f, 0});
    // Re-parenting keeps the world pose unless told otherwise.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().Position(), {10, 5, 0});
    // With false the local numbers stay and the world pose changes: (10, 5, 0) doubles to (20, 10,
    // 0), turns to (0, 10, -20) and moves by 10 along x.
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().LocalPosition(), {10, 5, 0});
    ExpectNear(child.transform().Position(), {10, 10, -20});
}

// World poses are kept between reads: each change anywhere up the chain must show at the next read.
TEST_F(WorldTest, KeptWorldPosesFollowEveryChangeAboveThem) {
    auto& root = world().CreateObject("root");
    auto& mid = world().CreateObject("mid", &root);
    auto& leaf = world().CreateObject("leaf", &mid);
    auto& other = world().CreateObject("other");
    leaf.transform().SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.transform().Position(), {1, 0, 0});

    // The changes add up, so the order of the cases matters: after the turn and the scaling, the
    // leaf's (1, 0, 0) has become (0, 0, -2) above the root's height of 5. The last case moves a
    // parent that mid has left, and the leaf must stay where it is.
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vec3 expected;
    } cases[] = {
        {"root moves",
         [&] {
             root.transform().SetPosition({0, 5, 0});
         },
         {1, 5, 0}},
        {"mid turns",
         [&] {
             mid.transform().SetLocalRotation(Quat::AngleAxis(90, {0, 1, 0}));
         },
         {0, 5, -1}},
        {"root scales",
         [&] {
             root.transform().SetLocalScale({2, 2, 2});
         },
         {0, 5, -2}},
        {"leaf moves",
         [&] {
             leaf.transform().SetLocalPosition({0, 1, 0});
         },
         {0, 7, 0}},
        {"mid changes parent", [&] { mid.transform().SetParent(&other.transform(), false); }, {0, 1, 0}},
        {"the new parent moves",
         [&] {
             other.transform().SetPosition({3, 0, 0});
         },
         {3, 1, 0}},
        {"the old parent moves",
         [&] {
             root.transform().SetPosition({9, 9, 9});
         },
         {3, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        ExpectNear(leaf.transform().Position(), c.expected);
    }
    ExpectNear(leaf.transform().Rotation() * Vec3{1, 0, 0}, {0, 0, -1});  // mid's turn carries to its child
}

TEST_F(WorldTest, RotateAroundAPoint) {
    auto& o = world().CreateObject("o");
    o.transform().SetPosition({1, 2, 0});
    // The turn moves the object around the point and also turns the object itself, hence the check
    // of both position and yaw.
    o.transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(o.transform().Position(), {0, 2, -1});
    EXPECT_NEAR(o.transform().EulerAngles().y, 90, 1e-3f);
}

TEST(RandomTest, IntegerRangeNeverYieldsUpperBoundAndRepeatsPerSeed) {
    // Two generators with one seed are drawn in step, so each pair of values must match.
    Random a(7), b(7);
    bool seen[3] = {};
    for (int i = 0; i < 10000; ++i) {
        const int v = a.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen[v - 2] = true;
        ASSERT_EQ(v, b.Range(2, 5));
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(a.Range(3, 3), 3) << "an empty range gives its lower bound";
    EXPECT_EQ(a.Range(-5, -4), -5);
}

}  // namespace
}  // namespace st::test
