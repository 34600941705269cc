// The stacking games in the game's own scene, opened from the home page and played by pressing
// the screen, as a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MainSceneRuntime.h"
#include "core/LLEvent.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

class StackingSceneTest : public ::testing::Test {
protected:
    StackingSceneTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 4) {
        LLEvent::Reset();
        LoadMainScene(runtime);
        runtime.input().SetScreenSize({540, 960});
        Frame();
    }
    ~StackingSceneTest() override { LLEvent::Reset(); }

    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    void Press(const char* path) { world().Find(path)->GetComponent<Button>()->Click(); }
    // A press in the middle of the screen, let go in the next frame.
    void TapScreen() {
        runtime.input().BeginFrame();
        runtime.input().PointerDown({270, 480});
        runtime.Frame(1.0f / 60.0f);
        runtime.input().BeginFrame();
        runtime.input().PointerUp({270, 480});
        runtime.Frame(1.0f / 60.0f);
    }
    World& world() { return runtime.world(); }

    Runtime runtime;
};

TEST_F(StackingSceneTest, TheStackTowerOpensFromHomeAndTapsThroughTheScreenCut) {
    Press("Canvas/HomePage/StackButton");
    Frame();
    auto& page = *world().Find("Canvas/StackTowerGamePage")->GetComponent<StackTowerGamePage>();
    EXPECT_FALSE(world().Find("Canvas/HomePage")->ActiveSelf());
    // Tap whenever the sliding stick is within a quarter of the one below: each is a hit.
    for (int taps = 0; taps < 3;) {
        ASSERT_TRUE(page._currentStick);
        const auto& s = *page._currentStick->GetComponent<StackTowerStickBehaviour>();
        const Vec3 at = page._currentStick->transform().LocalPosition();
        const Vec3 below = page._previousStick ? page._previousStick->transform().LocalPosition() : Vec3{};
        const float offset = s.side == 1 ? at.z - below.z : at.x - below.x;
        if (std::fabs(offset) < 0.25f) {
            TapScreen();
            ++taps;
            EXPECT_EQ(page.Score(), taps);
        } else {
            Frame();
        }
    }
    // A new stick starts 7.5 off the one below: stopped at once, it misses, falls, and the retry is offered.
    TapScreen();
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(page.IsGameOver());
    EXPECT_TRUE(world().Find("Canvas/StackTowerGamePage/RetryPopup")->ActiveSelf());
    // Let run out, the offer shows the game-over popup.
    for (int i = 0; i < 7 * 60 + 5; ++i) Frame();
    EXPECT_FALSE(world().Find("Canvas/StackTowerGamePage/RetryPopup")->ActiveSelf());
    EXPECT_TRUE(world().Find("Canvas/GameOverPopup")->ActiveSelf());
    Press("Canvas/StackTowerGamePage/HomeButton");
    Frame();
    EXPECT_TRUE(world().Find("Canvas/HomePage")->ActiveSelf());
    EXPECT_EQ(page.LiveSticks(), 0);
}

TEST_F(StackingSceneTest, TheInfiniteTowerOpensFromHomeAndGoesBack) {
    const auto eye = [this] { return world().MainCamera()->transform().Position().y; };
    const float homeEye = eye();
    Press("Canvas/HomePage/InfiniteButton");
    Frame();
    auto& page = *world().Find("Canvas/InfiniteTowerGamePage")->GetComponent<InfiniteTowerGamePage>();
    EXPECT_TRUE(page.gameObject().ActiveSelf());
    EXPECT_FALSE(world().Find("Canvas/HomePage")->ActiveSelf());
    // Tap whenever the sliding stick is nearly over its slot: each is a hit and rests on the stack.
    float rowTwoEye = 0;
    for (int taps = 0; taps < 3;) {
        ASSERT_TRUE(page._currentStick);
        const auto& s = *page._currentStick->GetComponent<InfiniteTowerStickBehaviour>();
        const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(s.side, s.rowPosition);
        const Vec3 at = s.transform().Position();
        if (std::fabs(Dot(Vec3{at.x - c.x, 0, at.z - c.y}, s.transform().Right())) < 0.2f) {
            TapScreen();
            ++taps;
            if (taps == 2) {
                for (int f = 0; f < 300; ++f) Frame();
                rowTwoEye = eye();
            }
        } else {
            Frame();
        }
    }
    for (int f = 0; f < 300; ++f) Frame();
    EXPECT_NEAR(eye() - rowTwoEye, 0.75f, 0.01f) << "the view rises with the row in play";
    EXPECT_EQ(page.Score(), 3);
    EXPECT_FALSE(page.IsGameOver()) << "the sticks rest on the stack's block";
    ASSERT_TRUE(page._currentStick);
    EXPECT_EQ(page._currentStick->GetComponent<InfiniteTowerStickBehaviour>()->rowNumber, 3) << "three to a row";
    // With a score, HOME asks first.
    Press("Canvas/InfiniteTowerGamePage/HomeButton");
    Frame();
    EXPECT_TRUE(world().Find("Canvas/InfiniteTowerGamePage/LeaveQuestion")->ActiveSelf());
    Press("Canvas/InfiniteTowerGamePage/LeaveQuestion/LeaveButton");
    Frame();
    EXPECT_TRUE(world().Find("Canvas/HomePage")->ActiveSelf());
    EXPECT_FALSE(page.gameObject().ActiveSelf());
    for (int f = 0; f < 300; ++f) Frame();
    EXPECT_NEAR(eye(), homeEye, 0.01f) << "and comes back down at home";
}

}  // namespace
}  // namespace st::test
