/*
 * Checks the distance measured between two sets of stick poses, given as flat lists of seven
 * floats per stick. A table of equal, shifted, turned and sign-flipped poses gives the expected
 * distance and the index of the stick behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "netplay/TowerPoses.h"

namespace st {
namespace {

std::vector<float> Pose(float x, float y, float z, float yawDegrees = 0) {
    // A quaternion takes the half angle, hence 360: a yaw of 30 degrees gives 0.2618 radians.
    const float half = yawDegrees * 3.14159265f / 360.0f;
    return {x, y, z, 0, std::sin(half), 0, std::cos(half)};
}

TEST(TowerPosesTest, DifferenceIsTheFarthestCornerOfAnyStick) {
    using tower_poses::LargestDifference;
    struct Case {
        const char* what;
        std::vector<float> a, b;
        float expected;
        int worst;
    };
    std::vector<float> two = Pose(0, 1, 0);
    const std::vector<float> second = Pose(0, 2, 0);
    two.insert(two.end(), second.begin(), second.end());
    std::vector<float> twoMoved = Pose(0, 1, 0);
    // Only stick 1 moves, by hypot(0.003, 0.004) = 0.005.
    const std::vector<float> secondMoved = Pose(0.003f, 2, 0.004f);
    twoMoved.insert(twoMoved.end(), secondMoved.begin(), secondMoved.end());
    // A stick 4.25 long turned by a small angle moves its ends by about half its length times it.
    const float turn = 0.1f * 3.14159265f / 180.0f;
    // Height plays no part in a turn about y: hypot(2.125, 0.7) * 0.001745 is about 0.0039.
    const float farEnd = std::hypot(4.25f / 2, 1.40f / 2) * turn;
    const Case cases[] = {
        {"same", Pose(1, 2, 3), Pose(1, 2, 3), 0, -1},
        {"moved", two, twoMoved, 0.005f, 1},
        {"turned", Pose(0, 0, 0), Pose(0, 0, 0, 0.1f), farEnd, 0},
        {"q and -q are one turn", Pose(0, 0, 0, 30),
         [] {
             auto p = Pose(0, 0, 0, 30);
             // Floats 3 to 6 are the quaternion; negating all four keeps the same rotation.
             for (int k = 3; k < 7; ++k) p[static_cast<std::size_t>(k)] = -p[static_cast<std::size_t>(k)];
             return p;
         }(),
         0, -1},
    };
    for (const Case& c : cases) {
        int worst = -2;
        EXPECT_NEAR(LargestDifference(c.a, c.b, &worst), c.expected, 2e-5f) << c.what;
        if (c.expected > 0) {
            EXPECT_EQ(worst, c.worst) << c.what;
        }
    }
    EXPECT_TRUE(std::isinf(LargestDifference(two, Pose(0, 1, 0)))) << "sticks missing on one side";
}

}  // namespace
}  // namespace st
