// HOME in a game that has got somewhere asks "Leave this game?" first, with the game standing
// still; the page's own home event is logged only once the player leaves. With nothing to lose,
// HOME goes home at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "MainSceneRuntime.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/IGamePage.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "menus/HomePage.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

struct PageCase {
    const char* name;
    const char* page;       // under the canvas
    const char* homeEvent;  // the page's own
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

constexpr PageCase kClassic{"Classic", "GamePage", "GoBackHome"};

class LeaveFixture : public ::testing::Test {
protected:
    LeaveFixture() : runtime(std::make_unique<MemoryPreferenceStore>(), 4) {
        LLEvent::Reset();
        LogsManager::SetServices(&recorder, &recorder);
        LoadMainScene(runtime);
        runtime.input().SetScreenSize({540, 960});
        Frame();
    }
    ~LeaveFixture() override {
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }

    World& world() { return runtime.world(); }
    std::string Path(const char* part) const { return std::string("Canvas/") + c.page + part; }
    bool Shown(const std::string& path) { return world().Find(path)->ActiveInHierarchy(); }
    int Logged(const char* name) const {
        const auto& e = recorder.PrimaryEvents();
        return static_cast<int>(std::count(e.begin(), e.end(), name));
    }
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    void Click(Vec2 at) {
        runtime.input().BeginFrame();
        runtime.input().PointerDown(at);
        runtime.Frame(1.0f / 60.0f);
        runtime.input().BeginFrame();
        runtime.input().PointerUp(at);
        runtime.Frame(1.0f / 60.0f);
    }
    void Click(const std::string& path) {
        Click(world().Find(path)->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    HomePage& Home() { return *world().Find("Canvas/HomePage")->GetComponent<HomePage>(); }

    void StartGame() {
        const std::string page = c.page;
        if (page == "GamePage") Click("Canvas/HomePage/SoloButton");
        if (page == "StackTowerGamePage") Click("Canvas/HomePage/StackButton");
        if (page == "InfiniteTowerGamePage") Click("Canvas/HomePage/InfiniteButton");
        ASSERT_TRUE(Shown("Canvas/" + page));
    }
    // A point, as a player makes one in each game.
    void Score() {
        const std::string page = c.page;
        if (page == "GamePage") {
            auto& game = *world().Find("Canvas/GamePage")->GetComponent<GamePage>();
            // A side stick of a middle row, taken out: its removal scores.
            auto& stick = *game.TowerList()->Sticks[3 * 7 + 1]->GetComponent<StickBehaviour>();
            stick.Touched = true;
            const EventArg arg{static_cast<Object*>(&stick)};
            LLEvent::Emit("Game.StickDestroy", std::span(&arg, 1));
            ASSERT_EQ(game.Score(), 1);
            return;
        }
        // Stopped when nearly over its place: a hit.
        for (int frame = 0; frame < 600; ++frame) {
            if (page == "StackTowerGamePage") {
                auto& game = *world().Find("Canvas/StackTowerGamePage")->GetComponent<StackTowerGamePage>();
                if (game.Score() > 0) return;
                const auto& s = *game._currentStick->GetComponent<StackTowerStickBehaviour>();
                const Vec3 at = game._currentStick->transform().LocalPosition();
                if (std::fabs(s.side == 1 ? at.z : at.x) < 0.25f) Click(Vec2{270, 480});
            } else {
                auto& game = *world().Find("Canvas/InfiniteTowerGamePage")->GetComponent<InfiniteTowerGamePage>();
                if (game.Score() > 0) return;
                const auto& s = *game._currentStick->GetComponent<InfiniteTowerStickBehaviour>();
                const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(s.side, s.rowPosition);
                const Vec3 at = s.transform().Position();
                if (std::fabs(Dot(Vec3{at.x - c.x, 0, at.z - c.y}, s.transform().Right())) < 0.2f)
                    Click(Vec2{270, 480});
            }
            Frame();
        }
        FAIL() << "no point scored";
    }

    PageCase c = kClassic;
    AnalyticsRecorder recorder;
    Runtime runtime;
};

class LeaveGameQuestionTest : public LeaveFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    LeaveGameQuestionTest() { c = GetParam(); }
};

TEST_P(LeaveGameQuestionTest, WithNothingScoredHomeGoesHomeAtOnce) {
    StartGame();
    Click(Path("/HomeButton"));
    EXPECT_FALSE(Shown(Path("/LeaveQuestion")));
    EXPECT_TRUE(Shown("Canvas/HomePage"));
    EXPECT_EQ(Logged(c.homeEvent), 1);
}

TEST_P(LeaveGameQuestionTest, WithAScoreHomeAsksAndTheGameWaitsForTheAnswer) {
    StartGame();
    Score();
    Click(Path("/HomeButton"));
    ASSERT_TRUE(Shown(Path("/LeaveQuestion")));
    EXPECT_EQ(world().Find(Path("/LeaveQuestion/LeaveQuestionTitle"))->GetComponent<Text>()->text, "Leave this game?");
    EXPECT_EQ(world().timeScale, 0) << "the game stands still";
    EXPECT_EQ(Logged(c.homeEvent), 0);
    // A press on the page under the question reaches nothing of the game.
    const int score = world().Find("Canvas/" + std::string(c.page))->GetComponent<IGamePage>()->Score();
    Click(Vec2{270, 800});
    EXPECT_TRUE(Shown(Path("/LeaveQuestion")));

    Click(Path("/LeaveQuestion/KeepPlayingButton"));
    EXPECT_FALSE(Shown(Path("/LeaveQuestion")));
    EXPECT_TRUE(Shown(Path("")));
    EXPECT_EQ(world().timeScale, 1);
    const auto* game = world().Find(Path(""))->GetComponent<IGamePage>();
    EXPECT_EQ(game->Score(), score);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_EQ(Logged(c.homeEvent), 0);

    Click(Path("/HomeButton"));
    Click(Path("/LeaveQuestion/LeaveButton"));
    EXPECT_TRUE(Shown("Canvas/HomePage"));
    EXPECT_FALSE(Shown(Path("")));
    EXPECT_EQ(world().timeScale, 1);
    EXPECT_EQ(Logged(c.homeEvent), 1);

    // The next game starts without the question up.
    StartGame();
    EXPECT_FALSE(Shown(Path("/LeaveQuestion")));
}

// The two-sided games show no score (and carry the solo one): a stick on top is what counts.
TEST_F(LeaveFixture, ATwoSidedGameAsksOnceAStickIsOnTop) {
    StartGame();
    Score();
    Click(Path("/HomeButton"));
    Click(Path("/LeaveQuestion/LeaveButton"));
    Click("Canvas/HomePage/PvpButton");
    auto& game = *world().Find("Canvas/GamePage")->GetComponent<GamePage>();
    ASSERT_EQ(game.Mode(), "pvp");
    Click(Path("/HomeButton"));
    EXPECT_TRUE(Shown("Canvas/HomePage")) << "nothing played yet in this game";

    Click("Canvas/HomePage/PvpButton");
    game.PlaceNewStick();
    Click(Path("/HomeButton"));
    EXPECT_TRUE(Shown(Path("/LeaveQuestion")));
}

INSTANTIATE_TEST_SUITE_P(Pages, LeaveGameQuestionTest,
                         ::testing::Values(kClassic, PageCase{"Stack", "StackTowerGamePage", "GoBackHome"},
                                           PageCase{"Infinite", "InfiniteTowerGamePage", "GoHome"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace st::test
