/*
 * Checks camera support without a camera: V4l2Cameras is pointed at a temporary directory in place
 * of the device directory, so listing, opening and the game's own fallback all meet nodes that are
 * fake or absent. The pixel converters are then fed small images built in memory, and their output
 * is compared with colours known beforehand. Bad input must make a converter return false and
 * leave the caller's earlier results alone.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "camera/CameraVideo.h"
#include "platform/CameraPixels.h"
#include "platform/V4l2Cameras.h"
#include "scene/CameraVideoBuilder.h"

namespace st::test {
namespace {

// Names alone must not be enough: a plain file, a name with a trailing letter and a directory all
// look like video nodes but cannot capture. A directory that does not exist gives an empty list
// too.
TEST(V4l2CamerasTest, ListsNothingWhereNoNodeCaptures) {
    TempDir dir("v4l2");
    std::ofstream(dir.Path() / "video0") << "not a device";
    std::ofstream(dir.Path() / "video10x") << "";
    std::filesystem::create_directory(dir.Path() / "video1");
    EXPECT_TRUE(V4l2Cameras(dir.Path()).List().empty());
    EXPECT_TRUE(V4l2Cameras(dir.Path() / "missing").List().empty());
}

TEST(V4l2CamerasTest, ACameraThatWillNotOpenPlaysWithoutPicturesAndStops) {
    DebugCapture debug;
    TempDir dir("v4l2");
    V4l2Cameras cameras(dir.Path());
    // The device is described by hand, not taken from List, and its node was never created, so the
    // failure comes when Play opens it.
    auto texture = cameras.MakeTexture({"gone", (dir.Path() / "video0").string(), false}, 1920, 1080);
    texture->Play();
    EXPECT_TRUE(debug.Has("video0", "open failed"));
    CameraFrame frame;
    EXPECT_FALSE(texture->Poll(frame));
    texture->Stop();
    EXPECT_FALSE(texture->IsPlaying());
}

// The game with the camera asked for on a machine without one.
class V4l2GameTest : public WorldTest {};

TEST_F(V4l2GameTest, NoNodeTakesTheNoCameraPath) {
    DebugCapture debug;
    TempDir dir("v4l2");
    // The cameras go in before BuildCameraVideo and Begin, so that the scene already sees the
    // empty directory when it starts.
    runtime.SetCameras(std::make_unique<V4l2Cameras>(dir.Path()));
    runtime.input().SetScreenSize({540, 960});
    CameraVideo* video = BuildCameraVideo(world());
    ASSERT_NE(video, nullptr);
    world().Begin();
    Step(2);
    // Comparing the whole log shows that the message comes once, not once in each of the two
    // frames.
    EXPECT_EQ(debug.Lines(), std::vector<std::string>{"No camera detected"});
    EXPECT_FALSE(video->CameraAvailable());
}

// In YUYV four bytes (Y, U, Y, V) carry two pixels with one shared colour pair. Luma 235 is white
// and 16 is black, with 128 as neutral colour.
TEST(CameraPixelsTest, YuyvBecomesOpaqueRgbaRowByRow) {
    // Two rows of two pixels, each row padded to 6 bytes: white and black, then red and blue.
    const std::vector<std::uint8_t> yuyv = {235, 128, 16, 128, 0, 0,  //
                                            81,  90,  81, 240, 0, 0};
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(YuyvToRgba(yuyv.data(), yuyv.size(), 2, 2, 6, rgba));
    ASSERT_EQ(rgba.size(), 16u);
    const std::vector<std::uint8_t> white(rgba.begin(), rgba.begin() + 4), black(rgba.begin() + 4, rgba.begin() + 8);
    EXPECT_EQ(white, (std::vector<std::uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(black, (std::vector<std::uint8_t>{0, 0, 0, 255}));
    // The second row shares one colour pair (U 90, V 240): BT.601's red.
    EXPECT_GE(rgba[8], 250);
    EXPECT_LE(rgba[9], 5);
    EXPECT_LE(rgba[10], 5);
    EXPECT_EQ(rgba[11], 255);

    std::vector<std::uint8_t> untouched{1};
    // Nine bytes are left, while the second row starts at byte 6 and needs four, so the data is
    // short even without the last padding.
    EXPECT_FALSE(YuyvToRgba(yuyv.data(), yuyv.size() - 3, 2, 2, 6, untouched));  // short
    // Three pixels would fit the stride of 6, so the odd width alone is the reason to refuse.
    EXPECT_FALSE(YuyvToRgba(yuyv.data(), yuyv.size(), 3, 1, 6, untouched));      // odd width
    EXPECT_FALSE(YuyvToRgba(yuyv.data(), yuyv.size(), 2, 2, 3, untouched));      // stride under a row
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{1});
}

TEST(CameraPixelsTest, MotionJpegDecodesToItsSizeAndBadDataDoesNot) {
    const int w = 16, h = 8;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 3));
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 200;  // red
    std::vector<std::uint8_t> jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            // The writer hands over the file in pieces, so each one is appended to the vector
            // passed as context.
            static_cast<std::vector<std::uint8_t>*>(out)->insert(static_cast<std::vector<std::uint8_t>*>(out)->end(),
                                                                 bytes, bytes + size);
        },
        &jpeg, w, h, 3, pixels.data(), 95);
    ASSERT_FALSE(jpeg.empty());
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(MjpegToRgba(jpeg.data(), jpeg.size(), width, height, rgba));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4));
    // JPEG is lossy, so the colours get a tolerance; alpha is not in the file and must come out as
    // exactly 255.
    EXPECT_NEAR(rgba[0], 200, 8);
    EXPECT_LE(rgba[1], 12);
    EXPECT_EQ(rgba[3], 255);

    std::vector<std::uint8_t> garbage(64, 0x5a);
    EXPECT_FALSE(MjpegToRgba(garbage.data(), garbage.size(), width, height, rgba));
    EXPECT_EQ(width, w);  // left as it was
}

}  // namespace
}  // namespace st::test
