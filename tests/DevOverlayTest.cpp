// The developer overlay's numbers: a smoothed frame time that neither lags at the start nor
// jumps with one slow frame, and the counts it is given.
#include <gtest/gtest.h>

#include "app/DevOverlay.h"

namespace st::test {
namespace {

TEST(DevOverlayTest, FrameTimeIsSmoothedOverAboutHalfASecond) {
    DevOverlay overlay;
    overlay.AddFrame(0.010f);
    EXPECT_FLOAT_EQ(overlay.FrameMs(), 10) << "the first frame stands for itself";
    for (int i = 0; i < 200; ++i) overlay.AddFrame(1.0f / 60);
    EXPECT_NEAR(overlay.FrameMs(), 16.67f, 0.05f);
    overlay.AddFrame(0.1f);  // one stall
    EXPECT_GT(overlay.FrameMs(), 17.5f);
    EXPECT_LT(overlay.FrameMs(), 40.0f);
    for (int i = 0; i < 120; ++i) overlay.AddFrame(1.0f / 60);
    EXPECT_NEAR(overlay.FrameMs(), 16.67f, 0.5f) << "gone again within two seconds";
}

TEST(DevOverlayTest, TextShowsEveryCount) {
    const std::string text = DevOverlay::Format({16.7f, 48, 3, 57, {540, 960}, {1080, 1920}});
    for (const char* part : {"16.7 ms", "60 fps", "3 awake", "45 asleep", "draw calls 57", "540x960", "1080x1920 px"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
}

}  // namespace
}  // namespace st::test
