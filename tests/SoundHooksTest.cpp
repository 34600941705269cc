// Where the game's sounds come from: physics knocks at contact begin with the speed the bodies
// met at, and the UI clicks when a press reaches a button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "WorldFixture.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiEventSystem.h"
#include "ui/UiRoots.h"

namespace st::test {
namespace {

class FakeSounds final : public SoundSystem {
public:
    void Knock(float impactSpeed) override { knocks.push_back(impactSpeed); }
    void Click() override { ++clicks; }
    std::vector<float> knocks;
    int clicks = 0;
};

// First base, so the sounds outlive the world that points at them.
struct SoundsFirst {
    FakeSounds sounds;
};

class SoundHooksTest : protected SoundsFirst, public WorldTest {
protected:
    SoundHooksTest() {
        runtime.SetWorldSetup([this](World& w) {
            w.SetPhysics(std::make_unique<BulletPhysics>(w));
            w.SetUi(std::make_unique<UiEventSystem>(w));
            w.SetSounds(&sounds);
        });
        runtime.ResetWorld();
    }
    /// A static table whose top is y = 0.
    void Floor() {
        auto& c = world().CreateObject("Table").AddComponent<BoxCollider>();
        c.size = {40, 1, 40};
        c.center = {0, -0.5f, 0};
    }
    /// A dynamic unit box.
    GameObject& Box(Vec3 position) {
        GameObject& box = world().CreateObject("Box");
        box.transform().SetPosition(position);
        box.AddComponent<BoxCollider>();
        box.AddComponent<RigidBody>();
        return box;
    }
};

TEST_F(SoundHooksTest, DropKnocksAtTheSpeedItLandsWith) {
    constexpr float g = 9.81f;
    float last = 0;
    for (float height : {0.25f, 1.0f, 3.0f}) {
        SCOPED_TRACE(height);
        runtime.ResetWorld();
        sounds.knocks.clear();
        Floor();
        Box({0, 0.5f + height, 0});
        world().Begin();
        Step(120);
        ASSERT_FALSE(sounds.knocks.empty());
        const float landing = std::sqrt(2 * g * height);
        EXPECT_NEAR(sounds.knocks[0], landing, 0.1f * landing);
        for (std::size_t i = 1; i < sounds.knocks.size(); ++i)
            EXPECT_LT(sounds.knocks[i], 0.25f * landing) << "a rebound is a soft echo";
        EXPECT_GT(sounds.knocks[0], last);
        last = sounds.knocks[0];
        const std::size_t landed = sounds.knocks.size();
        Step(120);
        EXPECT_EQ(sounds.knocks.size(), landed) << "lying still is silent";
    }
}

TEST_F(SoundHooksTest, SideHitKnocksAtTheClosingSpeed) {
    Floor();
    Box({0, 0.5f, 0});
    GameObject& moving = Box({3, 0.5f, 0});
    world().Begin();
    Step(30);
    ASSERT_TRUE(sounds.knocks.empty()) << "boxes set down on the table make no sound";
    BulletPhysics::Of(world())->SetVelocity(moving, {-5, 0, 0});
    Step(60);
    ASSERT_EQ(sounds.knocks.size(), 1u);
    // Friction on the table takes some of the 5 units a second over the 2 units between them.
    EXPECT_GT(sounds.knocks[0], 3.0f);
    EXPECT_LT(sounds.knocks[0], 5.0f);
}

TEST_F(SoundHooksTest, SettlingAndRestingMakeNoSound) {
    Floor();
    Box({0, 0.5f, 0});           // resting from the start
    Box({3, 0.5f + 0.002f, 0});  // a hair above: lands at a fifth of a unit a second
    world().Begin();
    Step(300);
    EXPECT_TRUE(sounds.knocks.empty());
}

struct PressCase {
    const char* name;
    Vec2 at;
    bool interactable;
    int clicks;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ClickSoundTest : public SoundHooksTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ClickSoundTest, ClicksWhenThePressReachesAButton) {
    const PressCase& c = GetParam();
    GameObject& canvas = world().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    UiRoots::FileFront(world(), canvas);
    GameObject& control = world().CreateObject("Control", &canvas);
    control.AddComponent<RectTransform>();  // 100 x 100 in the middle of a 540 x 960 screen
    Button& button = control.AddComponent<Button>();
    button.interactable = c.interactable;
    int ran = 0;
    button.AddListener([&ran] { ++ran; });
    world().Begin();
    Step();

    world().Ui()->PointerDown(c.at);
    EXPECT_EQ(sounds.clicks, 0) << "a control acts when it is let go";
    world().Ui()->PointerUp(c.at);
    EXPECT_EQ(sounds.clicks, c.clicks);
    EXPECT_EQ(ran, c.clicks) << "a click sound for every click, and none without one";
}

INSTANTIATE_TEST_SUITE_P(Sounds, ClickSoundTest,
                         ::testing::Values(PressCase{"OnTheButton", {270, 480}, true, 1},
                                           PressCase{"BesideIt", {270, 700}, true, 0},
                                           PressCase{"OnADisabledOne", {270, 480}, false, 0}));

}  // namespace
}  // namespace st::test
