/*
 * Drives the camera switcher in a world built as the scene builds it and checks which rig is
 * shown, what is logged, what the "ARMode" preference holds and when readiness is reported. The
 * rig tests start with Build(), which hooks the ready callback and begins the world without
 * running a frame; they then change the camera and call Step() to let the rigs update. The fixture
 * shares a captured log and a count of ready calls with them. The expected results are those of a
 * platform where no AR session starts. The toggle test at the end builds its own widget and leaves
 * the rigs out.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "WorldFixture.h"
#include "camera/ARCamera.h"
#include "camera/UIToggle.h"
#include "runtime/Camera.h"
#include "runtime/Debug.h"
#include "scene/CameraRigsBuilder.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

using CameraType = ARCamera::CameraType;

// Names of the children of "ARCamera" that Rig() looks up; ShownRigs() lists the active ones in
// this order.
constexpr const char* kRigs[] = {"ARKitCamera", "ARCoreCamera", "GyroCamera", "DefaultCamera"};

// The tolerance holds per axis, not for the distance between the two points.
void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// The switcher and its rigs as the scene builds them, with the debug log captured.
class CameraTest : public WorldTest {
protected:
    // The capture keeps a pointer to this fixture and stores a copy of each line, since a
    // string_view does not own its text.
    CameraTest() {
        Debug::SetCapture([this](std::string_view line) { log.emplace_back(line); });
    }
    // Debug outlives the fixture, so the capture has to go before the log it writes to does.
    ~CameraTest() override { Debug::SetCapture(nullptr); }

    // The callback is set before Begin() so that no report can slip by uncounted. No frame has run
    // on return, which lets a test look at the state between the start and the first frame.
    ARCamera& Build() {
        ARCamera& switcher = BuildCameraRigs(world());
        switcher.OnReadyCallback = [this] { ++readyCalls; };
        world().Begin();
        return switcher;
    }
    // The name must be that of a built rig, because the result of Find is dereferenced at once.
    GameObject& Rig(const char* name) { return *world().Find(std::string("ARCamera/") + name); }
    // Returning a list instead of a single name makes two rigs shown together, or none at all,
    // fail the comparison.
    std::vector<std::string> ShownRigs() {
        std::vector<std::string> shown;
        for (const char* name : kRigs)
            if (Rig(name).ActiveInHierarchy()) shown.emplace_back(name);
        return shown;
    }
    // The default of -1 tells a value that was never stored from a stored 0.
    int ARModePref() { return world().prefs().GetInt("ARMode", -1); }

    int readyCalls = 0;
};

TEST_F(CameraTest, StartsOnThePlainRigWhichIsReadyOnItsFirstFrame) {
    world().prefs().SetInt("ARMode", 1);  // a stored AR mode is not read back
    ARCamera& switcher = Build();

    EXPECT_EQ(ShownRigs(), std::vector<std::string>{"DefaultCamera"});
    EXPECT_EQ(log, (std::vector<std::string>{"Switch AR: False", "USE Default Camera"}));
    EXPECT_FALSE(switcher.ARMode());
    EXPECT_FALSE(switcher.ARAvailable());
    // The 1 stored above has been overwritten, so starting up writes the preference even though it
    // does not read it.
    EXPECT_EQ(ARModePref(), 0);
    ASSERT_NE(world().MainCamera(), nullptr);
    EXPECT_EQ(&world().MainCamera()->gameObject(), &Rig("DefaultCamera"));
    EXPECT_FALSE(switcher.IsReady);

    Step();
    EXPECT_TRUE(switcher.IsReady);
    EXPECT_EQ(readyCalls, 1);
    // Further frames must not repeat the report.
    Step(3);
    EXPECT_EQ(readyCalls, 1);
}

// The rows run in sequence on one switcher, so each starts from the rig that the row before left
// shown. ARKit is thus reached both from the gyro rig and from the plain one, and the value 7 has
// to fall back to the plain rig, with its log line.
TEST_F(CameraTest, ChangeCameraShowsOneRigAndStoresWhetherItIsAR) {
    ARCamera& switcher = Build();
    struct Case {
        CameraType type;
        const char* rig;
        bool arMode;
        std::vector<std::string> logged;
    } cases[] = {
        {CameraType::ARCore, "ARCoreCamera", true, {"USE ARCore Camera"}},
        {CameraType::Gyro, "GyroCamera", false, {}},
        {CameraType::ARKit, "ARKitCamera", true, {}},
        {CameraType::Default, "DefaultCamera", false, {"USE Default Camera"}},
        {CameraType::ARKit, "ARKitCamera", true, {}},
        {static_cast<CameraType>(7), "DefaultCamera", false, {"USE Default Camera"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        // Drops the lines of the start and of earlier rows, so that the comparison sees this
        // change alone.
        log.clear();
        switcher.ChangeCamera(c.type);
        Step();
        EXPECT_EQ(ShownRigs(), std::vector<std::string>{c.rig});
        EXPECT_EQ(switcher.ARMode(), c.arMode);
        EXPECT_EQ(ARModePref(), c.arMode ? 1 : 0);
        EXPECT_EQ(log, c.logged);
        ASSERT_NE(world().MainCamera(), nullptr);
        EXPECT_EQ(&world().MainCamera()->gameObject(), &Rig(c.rig)) << "the shown rig's camera is the main one";
    }
}

TEST_F(CameraTest, SwitchingToARFailsToInitTheServiceAndKeepsThePlainRig) {
    ARCamera& switcher = Build();
    // Leaving the plain rig first makes the fallback visible: otherwise DefaultCamera would be
    // shown even if SwitchAR did nothing.
    switcher.ChangeCamera(CameraType::Gyro);
    log.clear();

    switcher.SwitchAR(true);

    // Asserted, since the lines below index up to log[3].
    ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], "Switch AR: True");
    EXPECT_EQ(log[1], "call check apk availability");
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test. The size check after it asks for some reason behind the prefix without fixing
    // its wording.
    EXPECT_EQ(log[2].rfind("failed to init arcore session: ", 0), 0u) << log[2];
    EXPECT_GT(log[2].size(), std::string_view("failed to init arcore session: ").size()) << "names the failure";
    EXPECT_EQ(log[3], "USE Default Camera");
    EXPECT_EQ(ShownRigs(), std::vector<std::string>{"DefaultCamera"});
    EXPECT_FALSE(switcher.ARMode());
    EXPECT_EQ(ARModePref(), 0);
}

// The count of ready calls goes 1 for the plain rig, still 1 after both AR rigs, 2 once the gyro
// rig has a reading, and still 2 when rigs already reported are shown again.
TEST_F(CameraTest, EachDriverReportsReadyOnceAndARRigsNeverTrackHere) {
    ARCamera& switcher = Build();
    Step();
    ASSERT_EQ(readyCalls, 1);

    for (CameraType type : {CameraType::ARCore, CameraType::ARKit}) {
        switcher.ChangeCamera(type);
        Step(3);
    }
    EXPECT_EQ(readyCalls, 1) << "no AR session tracks on this platform";

    // Any turn other than identity will do here, because identity counts as no reading until the
    // gyro rig is ready.
    runtime.input().SetGyroAttitude(Quat::AngleAxis(30, {1, 0, 0}));
    switcher.ChangeCamera(CameraType::Gyro);
    Step(2);
    EXPECT_EQ(readyCalls, 2);

    switcher.ChangeCamera(CameraType::Default);
    Step();
    switcher.ChangeCamera(CameraType::Gyro);
    Step();
    EXPECT_EQ(readyCalls, 2) << "a rig shown again does not report again";
    EXPECT_TRUE(switcher.IsReady);
}

TEST_F(CameraTest, GyroRigWaitsForAReadingThenFollowsTheDevice) {
    ARCamera& switcher = Build();
    Step();
    Transform& gyro = Rig("GyroCamera").transform();
    // A copy taken before the switch, to show that waiting leaves the rig's rotation as it was.
    const Quat before = gyro.Rotation();
    switcher.ChangeCamera(CameraType::Gyro);

    Step(3);  // the attitude reads identity until the gyroscope delivers
    EXPECT_EQ(gyro.Rotation(), before);
    EXPECT_EQ(readyCalls, 1);

    // A phone held upright (turned 90 degrees about its x axis) looks straight ahead.
    runtime.input().SetGyroAttitude(Quat::AngleAxis(90, {1, 0, 0}));
    Step();
    EXPECT_EQ(readyCalls, 2);
    // Forward alone would leave the roll about the view axis open, so up is compared too.
    ExpectNear(gyro.Forward(), {0, 0, 1});
    ExpectNear(gyro.Up(), {0, 1, 0});

    // Lying flat, screen up, the back camera looks down; once ready, identity is a reading too.
    runtime.input().SetGyroAttitude(Quat::Identity());
    Step();
    ExpectNear(gyro.Forward(), {0, -1, 0});
    ExpectNear(gyro.Up(), {0, 0, 1});
}

TEST_F(CameraTest, PlainCameraFramesTheRecenteredTower) {
    Build();
    const Camera* camera = world().MainCamera();
    ASSERT_NE(camera, nullptr);
    const Vec2 screen{540, 960};
    // The box's base is given relative to the camera, so the test depends on their offset and not
    // on where the pair stands in the world.
    const Vec3 base = camera->transform().Position() + Vec3{0, -12.65f, 17.46f};
    EXPECT_LT(camera->transform().Forward().y, 0) << "looks down toward the tower";

    // The tower's box, 4.25 wide and 15 tall, also turned by 45 degrees about its up axis.
    for (float half : {2.125f, 3.0f})
        for (float y : {0.0f, 15.0f})
            for (float x : {-half, half})
                for (float z : {-half, half}) {
                    // Half widths are 4.25 / 2 = 2.125 and, for the turned box, about 2.125 *
                    // 1.414 = 3.0. A point behind the camera could still project to coordinates
                    // within the screen, hence the check that z is positive.
                    const Vec3 p = camera->WorldToScreenPoint(base + Vec3{x, y, z}, screen);
                    SCOPED_TRACE(::testing::Message() << "corner " << x << ", " << y << ", " << z);
                    EXPECT_GT(p.z, 0);
                    EXPECT_GT(p.x, 0);
                    EXPECT_LT(p.x, screen.x);
                    EXPECT_GT(p.y, 0);
                    EXPECT_LT(p.y, screen.y);
                }
}

TEST_F(CameraTest, ToggleShowsItsStateAndFlipsOnClickOnlyWhenAsked) {
    struct Case {
        bool switchOnTouch;
        std::vector<std::string> spritesAfterClicks;  // after each of three clicks
    } cases[] = {
        {false, {"start", "start", "start"}},
        {true, {"off", "on", "off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchOnTouch ? "switches on touch" : "ignores clicks");
        // Each case gets a fresh world, which ends the objects of the case before; the references
        // below are taken anew.
        runtime.ResetWorld();
        GameObject& widget = world().CreateObject("ARSwitchButton");
        Image& image = widget.AddComponent<Image>();
        // Neither the on nor the off sprite, so a toggle that ignores clicks is seen to leave the
        // image alone.
        image.sprite = "start";
        Button& button = widget.AddComponent<Button>();
        UIToggle& toggle = widget.AddComponent<UIToggle>();
        toggle.ImageOn = "on";
        toggle.ImageOff = "off";
        toggle.SwitchOnTouch = c.switchOnTouch;
        world().Begin();
        Step();

        // The first click that counts gives "off", so the toggle starts in the on state.
        for (const std::string& want : c.spritesAfterClicks) {
            button.Click();
            EXPECT_EQ(image.sprite, want);
        }
        // Calls from code work in both cases: SwitchOnTouch governs clicks only. Setting the state
        // it already has keeps the sprite.
        toggle.SetState(false);
        EXPECT_EQ(image.sprite, "off");
        toggle.SwitchState();
        EXPECT_EQ(image.sprite, "on");
        toggle.SetState(true);
        EXPECT_EQ(image.sprite, "on");
    }
}

}  // namespace
}  // namespace st::test
