/*
 * Checks how the camera background picks a back camera, shows its pictures and lets the camera go,
 * with in-memory cameras in place of devices. A test adds cameras, calls Build(), which begins the
 * world and runs one frame, then pushes pictures and steps so that they reach the rectangle, the
 * fitter and the shared UI texture. The fixture keeps a plain pointer to the cameras that the
 * runtime owns, so a test that replaces them must replace the pointer too. The last test needs no
 * such setup and covers the option that turns cameras on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "camera/CameraVideo.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/SceneRegistry.h"
#include "scene/CameraVideoBuilder.h"
#include "support/MemoryCameras.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiTextures.h"

namespace st::test {
namespace {

// The camera background as the scene builds it, on a portrait screen of 1080 x 1920 pixels.
class CameraVideoTest : public WorldTest {
protected:
    // The pointer is taken before the move, as owned is null afterwards. The screen size is set
    // before anything is built because the camera is requested at a size derived from it.
    CameraVideoTest() {
        auto owned = std::make_unique<MemoryCameras>();
        cameras = owned.get();
        runtime.SetCameras(std::move(owned));
        runtime.input().SetScreenSize({1080, 1920});
    }

    // A fatal ASSERT needs a function returning void, so the null check here is an EXPECT.
    CameraVideo& Build() {
        CameraVideo* made = BuildCameraVideo(world());
        EXPECT_NE(made, nullptr);
        world().Begin();
        Step();  // it starts before its first frame
        return *made;
    }
    GameObject& Background() { return *world().Find(std::string(kBackgroundCanvas) + "/Background"); }
    Vec2 RectSize() { return Background().GetComponent<RectTransform>()->sizeDelta; }
    AspectRatioFitter& Fit() { return *Background().GetComponent<AspectRatioFitter>(); }
    // Euler angles come back in [0, 360), so a turn of -90 degrees reads as 270.
    float TurnZ() { return Background().transform().LocalRotation().EulerAngles().z; }
    float ScaleY() { return Background().transform().LocalScale().y; }

    DebugCapture debug;
    // Owned by the runtime and valid until SetCameras is called again.
    MemoryCameras* cameras = nullptr;
};

// Both back cameras get a texture, but only the last one plays; the first is destroyed without
// ever having been started.
TEST_F(CameraVideoTest, TheLastBackCameraIsStartedAtTheScreenTurnedOnItsSide) {
    cameras->Add("front", true).Add("back wide").Add("front 2", true).Add("back tele");
    CameraVideo& video = Build();

    ASSERT_EQ(cameras->Textures().size(), 2u);  // front cameras get none
    const auto& first = *cameras->Textures()[0];
    const auto& used = *cameras->Textures()[1];
    EXPECT_EQ(first.device, "back wide");
    EXPECT_EQ(first.plays, 0);
    EXPECT_TRUE(first.destroyed);
    EXPECT_EQ(used.device, "back tele");
    // The portrait screen of 1080 x 1920 is requested with its sides swapped, as 1920 x 1080.
    EXPECT_EQ(used.requestedWidth, 1920);
    EXPECT_EQ(used.requestedHeight, 1080);
    EXPECT_TRUE(used.playing);
    EXPECT_EQ(used.plays, 1);
    EXPECT_TRUE(video.CameraAvailable());
    EXPECT_EQ(Background().GetComponent<RawImage>()->texture, CameraVideo::kPicture);
    EXPECT_TRUE(debug.Lines().empty());
}

TEST_F(CameraVideoTest, WithoutABackCameraItLogsWhyAndLeavesTheBackgroundAlone) {
    struct Case {
        std::vector<bool> fronts;  // one camera per entry
        const char* logged;
    };
    for (const Case& c : {Case{{}, "No camera detected"}, Case{{true, true}, "No back camera found"}}) {
        SCOPED_TRACE(c.logged);
        // The world goes first and the log is cleared after it, so that nothing from the previous
        // case is counted in this one.
        runtime.ResetWorld();
        debug.Clear();
        auto owned = std::make_unique<MemoryCameras>();
        for (bool front : c.fronts) owned->Add(front ? "front" : "back", front);
        cameras = owned.get();
        runtime.SetCameras(std::move(owned));
        CameraVideo& video = Build();
        // With extra frames run, the exact match below also proves that the message is logged once
        // and not per frame.
        Step(3);

        EXPECT_EQ(debug.Lines(), std::vector<std::string>{c.logged});
        EXPECT_FALSE(video.CameraAvailable());
        EXPECT_TRUE(cameras->Textures().empty());
        EXPECT_EQ(Background().GetComponent<RawImage>()->texture, "");
        // Width 0 and ratio 1 are the values the background has before any picture sizes it.
        EXPECT_EQ(RectSize().x, 0);
        EXPECT_EQ(Fit().aspectRatio, 1);
    }
}

// Without cameras the builder returns null and leaves no canvas behind, so callers have to expect
// a null result.
TEST_F(CameraVideoTest, NothingIsBuiltAndNoCameraAskedForUnlessTheRuntimeHasCameras) {
    runtime.SetCameras(nullptr);
    EXPECT_EQ(BuildCameraVideo(world()), nullptr);
    EXPECT_EQ(world().Find(kBackgroundCanvas), nullptr);
}

TEST_F(CameraVideoTest, EachFrameTurnsAndSizesThePictureToStandUprightAtTheScreenHeight) {
    cameras->Add("back");
    Build();
    Fit().aspectMode = AspectRatioFitter::Mode::None;  // what the component writes, unfitted
    struct Case {
        int width, height, degrees;
        Vec2 size;
        float turnZ;  // local Euler z, in [0, 360)
    };
    // The long side of the screen, 1920, goes to the rectangle's width for a quarter turn and to
    // its height otherwise; the other side is 1920 * height / width. For 1280 x 720 that gives
    // 1920 * 720 / 1280 = 1080, and for 720 x 1280 it gives 3413.333. The turn undoes the camera's
    // angle: 90 becomes 360 - 90 = 270.
    const Case cases[] = {
        {1280, 720, 90, {1920, 1080}, 270}, {1280, 720, 0, {1080, 1920}, 0},      {1280, 720, 270, {1920, 1080}, 90},
        {640, 480, 180, {1440, 1920}, 180}, {720, 1280, 0, {3413.333f, 1920}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.degrees));
        cameras->Push(c.width, c.height, c.degrees);
        Step();
        EXPECT_NEAR(RectSize().x, c.size.x, 0.01f);
        EXPECT_NEAR(RectSize().y, c.size.y, 0.01f);
        // Keeps a turn just under 360 from failing against 0: 359.9999 + 0.5 wraps to 0.4999, and
        // less 0.5 it is -0.0001.
        EXPECT_NEAR(std::fmod(TurnZ() + 0.5f, 360.0f) - 0.5f, c.turnZ, 1e-3f);
        EXPECT_FLOAT_EQ(Fit().aspectRatio, static_cast<float>(c.width) / static_cast<float>(c.height));
        // Looked up again for each picture, and asserted because the size is read through the
        // pointer.
        const UiPicture* shown = UiTextures::Find(CameraVideo::kPicture);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width, c.width);
        EXPECT_EQ(shown->height, c.height);
    }
}

// With the fitter active, the width of an unturned picture follows its real shape: 1920 * 1280 /
// 720 = 3413.33, not the 1080 that the component writes by itself. For a quarter turn 1920 x 1080
// already has the ratio of 1280 x 720, so fitting changes nothing.
TEST_F(CameraVideoTest, TheScenesFitterKeepsTheScreenHeightAndThePicturesShape) {
    cameras->Add("back");
    Build();
    cameras->Push(1280, 720, 0);  // a sensor that needs no turn: wider than the screen
    Step();
    EXPECT_NEAR(RectSize().y, 1920, 0.01f);
    EXPECT_NEAR(RectSize().x, 1920 * 1280.0f / 720.0f, 0.05f);
    cameras->Push(1280, 720, 90);
    Step();
    EXPECT_NEAR(RectSize().x, 1920, 0.01f);
    EXPECT_NEAR(RectSize().y, 1080, 0.01f);
}

TEST_F(CameraVideoTest, AMirroredPictureIsFlippedOnEveryFrameWhileItStaysMirrored) {
    cameras->Add("back");
    Build();
    cameras->Push(640, 480, 0, true);
    // The scale has to be set outright each frame. Multiplying it by -1 would turn the picture
    // back over on the second frame.
    for (int frame = 0; frame < 3; ++frame) {
        Step();  // the later frames bring no new picture
        EXPECT_EQ(ScaleY(), -1) << "frame " << frame;
        EXPECT_EQ(Background().transform().LocalScale().x, 1);
    }
    cameras->Push(640, 480, 0, false);
    Step();
    EXPECT_EQ(ScaleY(), 1);
}

TEST_F(CameraVideoTest, NoSizeIsWrittenBeforeThePictureHasOne) {
    cameras->Add("back");
    Build();
    Step(2);                       // nothing from the camera yet
    // A ratio of 0 to 0 is not a finite number, and once written into the rectangle it would spoil
    // the layout.
    cameras->Push(CameraFrame{});  // a picture that says 0 x 0
    Step();
    EXPECT_TRUE(std::isfinite(RectSize().x) && std::isfinite(RectSize().y));
    EXPECT_EQ(RectSize().x, 0);
    EXPECT_EQ(Fit().aspectRatio, 1);
    const UiPicture* shown = UiTextures::Find(CameraVideo::kPicture);
    ASSERT_NE(shown, nullptr);  // clear until a real picture comes
    // The placeholder is one pixel wide, and its fourth byte, the alpha, is 0.
    EXPECT_EQ(shown->width, 1);
    EXPECT_EQ(shown->rgba[3], 0);
    // The empty picture must not block later ones: the next real one sizes the rectangle as usual.
    cameras->Push(1280, 720, 90);
    Step();
    EXPECT_NEAR(RectSize().x, 1920, 0.01f);
}

TEST_F(CameraVideoTest, APictureIsHandedOnOnlyWhenANewOneCame) {
    cameras->Add("back");
    Build();
    cameras->Push(640, 480);
    Step();
    // Kept by value, because the picture behind the pointer changes as new ones arrive.
    const std::uint64_t version = UiTextures::Find(CameraVideo::kPicture)->version;
    Step(2);
    EXPECT_EQ(UiTextures::Find(CameraVideo::kPicture)->version, version);
    // The same size as before, so the new version can only come from the arrival of a picture, not
    // from a change of shape.
    cameras->Push(640, 480);
    Step();
    EXPECT_NE(UiTextures::Find(CameraVideo::kPicture)->version, version);
}

TEST_F(CameraVideoTest, TheCameraStopsWhenTheComponentGoes) {
    cameras->Add("back");
    Build();
    world().Destroy(*world().Find(kBackgroundCanvas));
    // Destruction takes effect within a frame, so one has to run before the camera is looked at.
    Step();
    ASSERT_EQ(cameras->Textures().size(), 1u);
    EXPECT_FALSE(cameras->Textures()[0]->playing);
    EXPECT_TRUE(cameras->Textures()[0]->destroyed);
    EXPECT_EQ(UiTextures::Find(CameraVideo::kPicture), nullptr);
}

TEST_F(CameraVideoTest, AReloadStopsTheOldSceneCameraBeforeTheNewOneStarts) {
    cameras->Add("back");
    SceneRegistry::Register("camera-video-test", [](World& w) { BuildCameraVideo(w); });
    ASSERT_TRUE(runtime.LoadScene("camera-video-test"));
    Step();
    world().LoadScene("camera-video-test");  // at the end of the next frame
    // The first frame ends with the reload, and the second lets the new scene start its camera.
    Step(2);
    ASSERT_EQ(cameras->Textures().size(), 2u);
    EXPECT_FALSE(cameras->Textures()[0]->playing);
    EXPECT_TRUE(cameras->Textures()[0]->destroyed);
    EXPECT_TRUE(cameras->Textures()[1]->playing);
    // The playing flags show only how things ended; this count is what shows that the old camera
    // had stopped before the new one started.
    EXPECT_EQ(cameras->Textures()[1]->othersPlaying, 0);
}

// Cameras are off by default and turned on by the flag alone; a session without it has neither
// cameras nor a background canvas.
TEST(CameraVideoOptionTest, TheGameHasNoCamerasUnlessAskedFor) {
    EXPECT_FALSE(GameOptions::Parse({}).cameraVideo);
    EXPECT_TRUE(GameOptions::Parse({"--camera-video"}).cameraVideo);
    TempDir dir("camera-option");
    GameOptions options = GameOptions::Parse({"--headless"});
    GameSession session(options, dir.Path());
    session.Frame();
    EXPECT_EQ(session.runtime().cameras(), nullptr);
    EXPECT_EQ(session.runtime().world().Find(kBackgroundCanvas), nullptr);
}

}  // namespace
}  // namespace st::test
