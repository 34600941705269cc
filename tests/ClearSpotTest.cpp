// A box moved down clear of the rects in its way, or left where it is when there is no room.
#include <gtest/gtest.h>

#include <vector>

#include "ui/ClearSpot.h"

namespace st::test {
namespace {

struct ClearCase {
    const char* name;
    std::vector<Rect> keepClear;
    float expectedY;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class ClearSpotTest : public ::testing::TestWithParam<ClearCase> {};

// A 100 x 50 box at the top left of a 540 x 960 screen, kept 8 from what it avoids.
TEST_P(ClearSpotTest, GoesUnderWhatIsInItsWay) {
    const ClearCase& c = GetParam();
    const Rect box{0, 910, 100, 50};
    const Rect at = ClearSpot(box, c.keepClear, 8);
    EXPECT_FLOAT_EQ(at.y, c.expectedY);
    EXPECT_FLOAT_EQ(at.x, box.x);
    EXPECT_FLOAT_EQ(at.width, box.width);
    EXPECT_FLOAT_EQ(at.height, box.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearSpotTest,
    ::testing::Values(ClearCase{"NothingInTheWay", {}, 910}, ClearCase{"BesideIt", {{200, 880, 100, 80}}, 910},
                      ClearCase{"OneControl", {{24, 856, 124, 80}}, 856 - 8 - 50},
                      ClearCase{"TooCloseStillCounts", {{104, 900, 50, 50}}, 900 - 8 - 50},
                      // Under the first it meets the second, and goes under that too.
                      ClearCase{"TwoInAColumn", {{24, 856, 124, 80}, {0, 770, 60, 30}}, 770 - 8 - 50},
                      ClearCase{"NoRoomBelow", {{0, 0, 540, 940}}, 910}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace st::test
