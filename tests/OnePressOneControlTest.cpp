// A press acts on the control it began on, when it is let go there: a control that comes up
// under a held finger (a popup after a refusal, a game-over popup after a fall) ignores it.
#include <gtest/gtest.h>

#include <memory>

#include "MainSceneRuntime.h"
#include "classic/GamePage.h"
#include "core/LLEvent.h"
#include "runtime/PreferenceStore.h"
#include "stacking/StackTowerGamePage.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

class OnePressOneControlTest : public ::testing::Test {
protected:
    OnePressOneControlTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 4) {
        LLEvent::Reset();
        LoadMainScene(runtime);
        runtime.input().SetScreenSize({540, 960});
        Frame();
    }
    ~OnePressOneControlTest() override { LLEvent::Reset(); }

    World& world() { return runtime.world(); }
    bool Shown(const char* path) { return world().Find(path)->ActiveInHierarchy(); }
    int Games() { return runtime.prefs().GetInt("TotalGameCount", 0); }
    Vec2 CentreOf(const char* path) { return world().Find(path)->GetComponent<RectTransform>()->ScreenRect().Center(); }
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    void Down(Vec2 at) {
        runtime.input().BeginFrame();
        runtime.input().PointerDown(at);
        runtime.Frame(1.0f / 60.0f);
    }
    void Up(Vec2 at) {
        runtime.input().BeginFrame();
        runtime.input().PointerUp(at);
        runtime.Frame(1.0f / 60.0f);
    }
    void Click(Vec2 at) {
        Down(at);
        Up(at);
    }
    void Click(const char* path) { Click(CentreOf(path)); }

    Runtime runtime;
};

// In the reference 540 x 960, y from the top: the upper half of NO, THANKS, where RESTART of the
// game-over popup comes up.
constexpr Vec2 kOnNoThanks{270, 960 - 650};

TEST_F(OnePressOneControlTest, RefusingTheRetryWithAHeldPressShowsTheGameOverPopupAndStartsNothing) {
    Click("Canvas/HomePage/StackButton");
    auto& page = *world().Find("Canvas/StackTowerGamePage")->GetComponent<StackTowerGamePage>();
    // The first stick starts far off the block: stopped at once, it misses and falls.
    Click({270, 480});
    for (int i = 0; i < 60 && !Shown("Canvas/StackTowerGamePage/RetryPopup"); ++i) Frame();
    ASSERT_TRUE(Shown("Canvas/StackTowerGamePage/RetryPopup"));
    const int games = Games();

    Down(kOnNoThanks);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(Shown("Canvas/StackTowerGamePage/RetryPopup")) << "nothing acts while the press is held";
    Up(kOnNoThanks);
    EXPECT_FALSE(Shown("Canvas/StackTowerGamePage/RetryPopup"));
    EXPECT_TRUE(Shown("Canvas/GameOverPopup")) << "the release on NO, THANKS leads to the score and the gems";
    // The popup's RESTART lies under the finger now; the next frames must not reach it.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(Shown("Canvas/GameOverPopup"));
    EXPECT_TRUE(page.IsGameOver());
    EXPECT_EQ(Games(), games) << "no game was counted";

    // A press of its own on RESTART does restart.
    Click("Canvas/GameOverPopup/GameOverRestartButton");
    EXPECT_FALSE(Shown("Canvas/GameOverPopup"));
    EXPECT_FALSE(page.IsGameOver());
    EXPECT_EQ(Games(), games + 1);
}

TEST_F(OnePressOneControlTest, AGameOverPopupThatComesUpUnderAHeldPressIgnoresItsRelease) {
    Click("Canvas/HomePage/SoloButton");
    auto& page = *world().Find("Canvas/GamePage")->GetComponent<GamePage>();
    const int games = Games();
    const Vec2 restart{270, 960 - 630};  // RESTART of the popup, over the tower while it plays
    Down(restart);
    page.GameOver();  // the tower falls while the finger is down
    Frame();
    ASSERT_TRUE(Shown("Canvas/GameOverPopup"));
    Up(restart);
    EXPECT_TRUE(Shown("Canvas/GameOverPopup")) << "the release over RESTART began on no control";
    EXPECT_EQ(Games(), games);
    Click("Canvas/GameOverPopup/GameOverRestartButton");
    EXPECT_FALSE(Shown("Canvas/GameOverPopup"));
    EXPECT_EQ(Games(), games + 1);
}

// A press taken off the control it began on, or let go on another, clicks nothing.
TEST_F(OnePressOneControlTest, AReleaseOffThePressedControlClicksNothing) {
    const Vec2 solo = CentreOf("Canvas/HomePage/SoloButton");
    const Vec2 pvp = CentreOf("Canvas/HomePage/PvpButton");
    for (const Vec2 release : {pvp, Vec2{270, 900}}) {
        Down(solo);
        runtime.input().BeginFrame();
        runtime.input().PointerMove(release);
        runtime.Frame(1.0f / 60.0f);
        Up(release);
        EXPECT_TRUE(Shown("Canvas/HomePage"));
        EXPECT_EQ(Games(), 0);
    }
    // Let go a little off its middle, still on it: the press counts.
    Down(solo);
    Up(solo + Vec2{30, 10});
    EXPECT_TRUE(Shown("Canvas/GamePage"));
}

// Let go and pressed again between two frames: the release clicks what it was let go on, and
// the new press is a press of its own.
TEST_F(OnePressOneControlTest, AReleaseAndANewPressInOneFrameAreTwoPresses) {
    const Vec2 solo = CentreOf("Canvas/HomePage/SoloButton");
    const Vec2 pvp = CentreOf("Canvas/HomePage/PvpButton");
    Down(solo);
    runtime.input().BeginFrame();
    runtime.input().PointerUp(solo);
    runtime.input().PointerDown(pvp);
    runtime.Frame(1.0f / 60.0f);
    Up(pvp);
    auto& page = *world().Find("Canvas/GamePage")->GetComponent<GamePage>();
    EXPECT_TRUE(Shown("Canvas/GamePage"));
    EXPECT_EQ(page.Mode(), "solo");
    EXPECT_EQ(Games(), 1);
}

}  // namespace
}  // namespace st::test
