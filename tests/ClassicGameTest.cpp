// The classic game end to end: the real scene, physics and UI, played through input.
#include <gtest/gtest.h>

#include <functional>

#include "MainSceneRuntime.h"
#include "app/ClassicBot.h"
#include "app/RunObserver.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/ClassicBuilder.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"

namespace st::test {
namespace {

// The real main scene runs on in-memory preferences, stepped by hand in frames of 1/60 s. After
// each frame the observer reads the world, and the tests compare its counts with the pages' own
// state. GoogleTest makes a new fixture for each test, so neither preferences nor counts carry
// over.
class ClassicGameTest : public ::testing::Test {
protected:
    ClassicGameTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 11) {
        LLEvent::Reset();
        // The recorder is in place before the scene loads, so events logged while loading or on
        // the first frame reach it too.
        LogsManager::SetServices(&recorder, &recorder);
        LoadMainScene(runtime);
        Frame();  // the home page starts
    }
    ~ClassicGameTest() override {
        // LogsManager holds its services statically, so it must let go of the recorder before that
        // member is destroyed.
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }

    void Frame(ClassicBot* bot = nullptr) {
        // The order matters: BeginFrame opens the input frame, the bot adds its input to it, the
        // runtime plays it, and only then does the observer look at the result.
        runtime.input().BeginFrame();
        if (bot) bot->Feed(runtime.world(), runtime.input());
        runtime.Frame(1.0f / 60.0f);
        observer.AfterFrame(runtime.world());
    }
    GamePage& Page() { return *runtime.world().Find("Canvas/GamePage")->GetComponent<GamePage>(); }
    HomePage& Home() { return *runtime.world().Find("Canvas/HomePage")->GetComponent<HomePage>(); }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : recorder.PrimaryEvents()) n += e == name;
        return n;
    }
    /// Presses the control at `path` through the UI, runs `whileHeld`, and lets go in the next frame.
    void Press(const char* path, const std::function<void()>& whileHeld = {}) {
        GameObject* control = runtime.world().Find(path);
        ASSERT_NE(control, nullptr) << path;
        // The press and the release use this one point, taken before the first frame, so a control
        // that moved in between could be missed.
        const Vec2 at = control->GetComponent<RectTransform>()->ScreenRect().Center();
        runtime.input().BeginFrame();
        runtime.input().PointerDown(at);
        runtime.Frame(1.0f / 60.0f);
        observer.AfterFrame(runtime.world());
        // Runs between the two frames, so whatever it changes is already in the world when the
        // release is handled.
        if (whileHeld) whileHeld();
        runtime.input().BeginFrame();
        runtime.input().PointerUp(at);
        runtime.Frame(1.0f / 60.0f);
        observer.AfterFrame(runtime.world());
    }
    void PlayOneGame(const char* mode) {
        Home().NewGame(mode);
        ClassicBot bot({1, false, 5});
        // At most 36000 frames, which is 600 s at 60 frames a second.
        for (int i = 0; i < 60 * 60 * 10 && !bot.Done(); ++i) Frame(&bot);
        // A failed ASSERT here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(bot.Done()) << "the game did not end within ten minutes of play";
    }

    // Declared before the runtime and so destroyed after it.
    AnalyticsRecorder recorder;
    Runtime runtime;
    RunObserver observer;
};

TEST_F(ClassicGameTest, TowerLeftAloneStandsStillAndSleeps) {
    Home().NewGame("solo");
    // 3600 frames are one minute of game time.
    for (int i = 0; i < 3600; ++i) Frame();
    EXPECT_EQ(observer.SticksFallen(), 0);
    EXPECT_LT(observer.TowerMaxDrift(), 0.001);
    // The awake count comes from the Bullet implementation, hence the cast from the world's
    // physics.
    auto* physics = dynamic_cast<BulletPhysics*>(runtime.world().Physics());
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->Stats().awake, 0u);
}

TEST_F(ClassicGameTest, SoloGameThroughInputEndsOnThePopupWithItsGems) {
    PlayOneGame("solo");
    GamePage& page = Page();
    EXPECT_TRUE(page.IsGameOver());
    EXPECT_EQ(observer.GamesStarted(), 1);
    ASSERT_EQ(observer.Scores().size(), 1u) << "the game over was heard with its score";
    const int score = observer.Scores()[0];
    EXPECT_EQ(score, page.Score());
    EXPECT_GT(score, 0);
    auto& popup = dynamic_cast<GameOverPopup&>(*page.GameOverPopup);
    EXPECT_TRUE(popup.gameObject().ActiveInHierarchy());
    EXPECT_EQ(popup.GameOverScoreText->text, std::to_string(score));
    // One gem for each full five points, by integer division: a score of 23 gives 4. The store
    // began empty.
    EXPECT_EQ(runtime.prefs().GetInt("GemsAmount"), score / 5);
    for (const char* e : {"NewGame", "StickTouched", "StickDestroyed", "GameOver", "DisplayGameOverPopup"})
        EXPECT_GE(Count(e), 1) << e;
}

TEST_F(ClassicGameTest, TwoSidedGamesShowAWinner) {
    for (const char* mode : {"pvp", "pva"}) {
        SCOPED_TRACE(mode);
        PlayOneGame(mode);
        GamePage& page = Page();
        EXPECT_TRUE(page.IsGameOver());
        EXPECT_TRUE(page.FinalPopup->ActiveInHierarchy());
        const std::string winner = page.FinalPopupText->text;
        // Compared as a std::string, since == on two char pointers would compare addresses.
        if (std::string(mode) == "pvp")
            EXPECT_TRUE(winner == "PLAYER1" || winner == "PLAYER2") << winner;
        else
            EXPECT_TRUE(winner == "PLAYER" || winner == "IA") << winner;
        // Both modes share one runtime, so the second game starts from the home page again.
        Home().GoHome();
        Frame();
    }
}

TEST_F(ClassicGameTest, AGameLostBeforeAnyStickIsTakenCountsAsEndedEarly) {
    Home().NewGame("solo");
    for (int i = 0; i < 60; ++i) Frame();
    // An untouched stick drops through the table by itself: the game ends without a move.
    GameObject& stick = *Page().TowerList()->Sticks[3 * 5].Get();
    const float tableTop = runtime.world().Find("Table")->transform().Position().y;
    // Sticks are listed three to a row from the bottom, so index 3 * 5 is the first of row 5. It
    // is set beside the tower and one unit below the table's position.
    stick.transform().SetPosition({6, tableTop - 1, 0});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(observer.GamesOver(), 1);
    EXPECT_EQ(observer.EarlyGameOvers(), 1);
    // The next game's first pull is a move, whatever follows it.
    Press("Canvas/GamePage/RestartButton");
    for (int i = 0; i < 60; ++i) Frame();
    // Set by hand in place of a pull, and on the new tower's stick: the list is fetched again
    // because the restart replaced the tower.
    Page().TowerList()->Sticks[3 * 5]->GetComponent<StickBehaviour>()->Touched = true;
    GameObject& taken = *Page().TowerList()->Sticks[3 * 5].Get();
    taken.transform().SetPosition({6, tableTop - 1, 0});
    GameObject& other = *Page().TowerList()->Sticks[3 * 6].Get();
    // An untouched stick falls in the same frames on the other side, yet the early count must stay
    // at 1.
    other.transform().SetPosition({-6, tableTop - 1, 0});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(observer.GamesOver(), 2);
    EXPECT_EQ(observer.EarlyGameOvers(), 1);
}

// The old tower is destroyed by the restart but goes only at the end of that frame: until then
// none of its sticks may end the new game or push the new tower.
TEST_F(ClassicGameTest, RestartDuringACollapseStartsAFreshGame) {
    Home().NewGame("solo");
    for (int i = 0; i < 60; ++i) Frame();
    GamePage& page = Page();
    Tower* list = page.TowerList();
    ASSERT_NE(list, nullptr);
    // The upper half caves in sideways...
    for (auto& s : list->Sticks)
        if (s && s->GetComponent<StickBehaviour>()->row >= 8) s->GetComponent<RigidBody>()->SetVelocity({4, 0, 0});
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_FALSE(page.IsGameOver());
    // ...and, as RESTART is let go, an untouched stick is an instant from the table, far enough
    // to hit nothing else.
    const GameObject* oldTower = page.Tower.Get();
    // The callback may still use the old list, because the restart comes only with the release.
    Press("Canvas/GamePage/RestartButton", [&] {
        GameObject& falling = *list->Sticks[3 * 5].Get();
        const float tableTop = runtime.world().Find("Table")->transform().Position().y;
        falling.transform().SetPosition({6, tableTop + 0.4f, 0});
        falling.transform().SetRotation(Quat::Identity());
        // At 6 units a second the stick drops 0.1 a frame, so the 0.4 above the table's position
        // lasts about four frames, beyond the one that handles the release.
        falling.GetComponent<RigidBody>()->SetVelocity({0, -6, 0});
    });
    // The old pointer is only compared, never followed, as its object is gone by now.
    ASSERT_NE(page.Tower.Get(), oldTower);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FALSE(page.IsGameOver()) << "nothing of the old tower ends the new game";
    EXPECT_EQ(page.Score(), 0);
    EXPECT_EQ(observer.GamesStarted(), 2);
    EXPECT_EQ(observer.GamesOver(), 0);
    const Transform& tower = page.Tower->transform();
    for (int slot = 0; slot < 3; ++slot) {
        // Measured in the tower's own space, so the check doesn't depend on where the tower
        // stands.
        const Vec3 local = tower.InverseTransformPoint(page.TowerList()->Sticks[slot]->transform().Position());
        EXPECT_NEAR(local.y, classic_layout::RowHeight(0), 0.001f) << "row 0, slot " << slot << " stays on the table";
    }
}

}  // namespace
}  // namespace st::test
