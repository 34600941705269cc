// The rewards and hints in the game's own scene, played through the screen: the stack tower's
// perfect drops and its first-time hint, the best scores on the popups and the home page (kept
// across a restart of the game on the same store), and the classic game's pull hint, whose drag
// takes a stick out and earns a "+1". With effects, sound or vibration off, each shows or plays none.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MainSceneRuntime.h"
#include "classic/GamePage.h"
#include "classic/PullHint.h"
#include "classic/PullLine.h"
#include "core/LLEvent.h"
#include "feedback/BestScore.h"
#include "feedback/FirstTimeHint.h"
#include "feedback/NewBestBadge.h"
#include "feedback/PerfectFlash.h"
#include "feedback/ScorePopups.h"
#include "feedback/TapHint.h"
#include "menus/HomePage.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "storage/SqlitePreferenceStore.h"
#include "support/MemoryPreferenceStore.h"
#include "support/TempDir.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

// Plays the main scene as a player would and reads the results from its objects by path. A `Game`
// holds fake sound and vibration devices and a runtime on a given preference store; it applies the
// settings, loads the scene, and offers helpers that press buttons, tap, and drop sticks at a
// chosen offset. The tests then look at what is shown, what the fakes recorded and what the store
// kept. Restarts are played by closing one `Game` and opening another on the same database file.
class FakeSounds final : public SoundSystem {
public:
    void Knock(float) override {}
    void Click() override {}
    void Chime(int step) override { chimes.push_back(step); }
    void Fanfare() override { ++fanfares; }
    std::vector<int> chimes;
    int fanfares = 0;
};

class FakeVibration final : public VibrationSystem {
public:
    void Vibrate(int milliseconds) override { buzzes.push_back(milliseconds); }
    std::vector<int> buzzes;
};

// Tests fill this by position, so the order effects, sound, vibration is part of its use: {false,
// true, true} turns off the effects alone.
struct Settings {
    bool effects = true, sound = true, vibration = true;
};

// The fakes first, so that they outlive the worlds that point at them.
struct Devices {
    FakeSounds sounds;
    FakeVibration vibration;
};

// The devices are a base class, not members, because bases are built before the members and
// destroyed after them; `runtime` holds worlds with raw pointers to the fakes.
class Game : public Devices {
public:
    explicit Game(std::unique_ptr<PreferenceStore> prefs, Settings settings = {}) : runtime(std::move(prefs), 4) {
        // These events are reached through a static call and not through the runtime, so they are
        // reset here and in the destructor to keep one game from affecting the next in the same
        // process.
        LLEvent::Reset();
        runtime.settings().SetEffects(settings.effects);
        runtime.settings().SetSound(settings.sound);
        runtime.settings().SetVibration(settings.vibration);
        // The setup must be in place before `LoadScene`, so that the scene's world gets its
        // physics, UI and devices. The lambda keeps `this`, so a `Game` must stay at its address.
        runtime.SetWorldSetup([this](World& w) {
            w.SetPhysics(std::make_unique<BulletPhysics>(w));
            w.SetUi(std::make_unique<UiEventSystem>(w));
            w.SetSounds(&sounds);
            w.SetVibration(&vibration);
        });
        RegisterMainScene({});
        runtime.LoadScene(kMainScene);
        runtime.input().SetScreenSize({540, 960});
        Frame();
    }
    ~Game() { LLEvent::Reset(); }

    World& world() { return runtime.world(); }
    GameObject& At(const char* path) {
        GameObject* o = world().Find(path);
        // Throwing names the missing path in the test's failure, where a null pointer would crash
        // in the helpers that use the result directly.
        if (!o) throw std::runtime_error(std::string("no ") + path);
        return *o;
    }
    bool Shown(const char* path) { return At(path).ActiveInHierarchy(); }
    // This clicks the button itself, without a pointer or a frame, so callers step a frame when
    // they need the scene to react. The path must lead to an object with a `Button`.
    void Press(const char* path) { At(path).GetComponent<Button>()->Click(); }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Input is opened anew for each frame, before the runtime reads it. Pointer events
            // therefore go between `BeginFrame` and `Frame`, as in `TapScreen`.
            runtime.input().BeginFrame();
            runtime.Frame(1.0f / 60.0f);
        }
    }
    void TapScreen() {
        // The press and the release fall in two separate frames, so the scene can see both edges
        // of the tap.
        runtime.input().BeginFrame();
        runtime.input().PointerDown({270, 480});
        runtime.Frame(1.0f / 60.0f);
        runtime.input().BeginFrame();
        runtime.input().PointerUp({270, 480});
        runtime.Frame(1.0f / 60.0f);
    }

    StackTowerGamePage& Stack() { return *At("Canvas/StackTowerGamePage").GetComponent<StackTowerGamePage>(); }
    /// Stops the sliding stick `offset` off the one below, along its slide.
    void Drop(float offset) {
        StackTowerGamePage& page = Stack();
        Transform& t = page._currentStick->transform();
        // The stick's side tells its sliding axis: z for side 1, otherwise x. The offset replaces
        // the position on that axis alone.
        const auto& s = *page._currentStick->GetComponent<StackTowerStickBehaviour>();
        // The first stick of a tower has none before it, so its offset counts from the stack's own
        // origin.
        const Vec3 below = page._previousStick ? page._previousStick->transform().LocalPosition() : Vec3{};
        Vec3 at = t.LocalPosition();
        (s.side == 1 ? at.z : at.x) = (s.side == 1 ? below.z : below.x) + offset;
        t.SetLocalPosition(at);
        // No frame runs between placing the stick and the tap, so its slide has no chance to carry
        // it off the chosen spot beforehand.
        TapScreen();
    }
    /// A stack tower game of `score` kept sticks, then a miss and no retry: the game-over popup.
    void PlayStack(int score) {
        // An inactive game page means no game was played yet, so the start is on the home page;
        // otherwise the game-over popup of the last round must be open.
        if (!Stack().gameObject().ActiveSelf())
            Press("Canvas/HomePage/StackButton");
        else
            Press("Canvas/GameOverPopup/GameOverRestartButton");
        Frame();
        // An offset of 0.5 keeps the stick but lies outside the 0.2 of a perfect drop, so these
        // rounds score without starting a run. The 6 below misses the tower.
        for (int i = 0; i < score; ++i) Drop(0.5f);
        Drop(6);
        // The 45 frames, three quarters of a second, let the retry popup come up before its button
        // is pressed.
        Frame(45);
        Press("Canvas/StackTowerGamePage/RetryPopup/RetryNoButton");
        Frame();
    }

    Runtime runtime;
};

Text& TextAt(Game& game, const char* path) { return *game.At(path).GetComponent<Text>(); }

TEST(StackTowerFeedbackTest, PerfectDropsFlashCountAndChimeHigherWithoutChangingTheCut) {
    struct Case {
        const char* name;
        Settings settings;
        bool words, chimes, ticks;
    };
    const Case cases[] = {
        {"all on", {}, true, true, true},
        {"effects off", {false, true, true}, false, false, true},
        {"sound off", {true, false, true}, true, false, true},
        {"vibration off", {true, true, false}, true, true, false},
    };
    // Lives across the cases: the first one fills it, and the later ones, with a device or the
    // effects off, must give exactly the same scales.
    std::vector<Vec3> firstScales;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(std::make_unique<MemoryPreferenceStore>(), c.settings);
        game.Press("Canvas/HomePage/StackButton");
        game.Frame();
        const char* label = "Canvas/StackTowerGamePage/PerfectFlash/PerfectText";
        const char* combo = "Canvas/StackTowerGamePage/PerfectFlash/PerfectCombo";

        game.Drop(0.05f);
        EXPECT_EQ(game.Shown(label), c.words);
        EXPECT_FALSE(game.Shown(combo)) << "a run of one has no count";
        // A second perfect drop on the other side of the centre makes a run of two, the first
        // length that shows a count.
        game.Drop(-0.1f);
        EXPECT_EQ(game.Shown(combo), c.words);
        if (c.words) {
            EXPECT_EQ(TextAt(game, combo).text, "COMBO x2");
        }
        game.Drop(1.0f);  // kept, not perfect: the run ends
        game.Drop(0);
        EXPECT_FALSE(game.Shown(combo)) << "the run began again";
        // The chime's step is the run less one: runs of 1, 2 and then 1 again give 0, 1, 0. The
        // imperfect third drop plays nothing.
        EXPECT_EQ(game.sounds.chimes, c.chimes ? std::vector<int>({0, 1, 0}) : std::vector<int>{});
        // Three of the four drops are perfect, so there are three buzzes, whatever the effects and
        // sound settings are.
        EXPECT_EQ(game.vibration.buzzes.size(), c.ticks ? 3u : 0u);
        game.Frame(60);
        EXPECT_FALSE(game.Shown(label)) << "the words fade away";
        // Each kept stick gives one point and the perfect ones no more: four drops, score 4.
        EXPECT_EQ(game.Stack().Score(), 4);
        // The kept sticks are cut exactly as without the praise.
        std::vector<Vec3> scales;
        for (auto* s : game.Stack()._stack->GetComponentsInChildren<StackTowerStickBehaviour>())
            scales.push_back(s->transform().LocalScale());
        if (firstScales.empty())
            firstScales = scales;
        else
            EXPECT_EQ(scales, firstScales);
    }
}

TEST(StackTowerFeedbackTest, TheTapHintShowsTheLandingSpotUntilTheFirstKeptStick) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.db";
    {
        // The inner block ends this game, and with it its hold on the file, before the second one
        // opens the same database. The directory is declared outside so that it outlasts both.
        Game game(SqlitePreferenceStore::Open(file));
        game.Press("Canvas/HomePage/StackButton");
        game.Frame();
        const char* text = "Canvas/StackTowerGamePage/TapHint/TapHintText";
        const char* spot = "Canvas/StackTowerGamePage/TapHint/LandingSpot";
        ASSERT_TRUE(game.Shown(text));
        EXPECT_EQ(TextAt(game, text).text, "TAP WHEN IT IS OVER THE TOWER");
        ASSERT_TRUE(game.Shown(spot));
        // On the stack's block, as wide as it: where the first stick must stop.
        const Transform& block = *game.Stack()._stack->transform().Find("StackBlock");
        const Transform& s = game.At(spot).transform();
        EXPECT_NEAR(s.Position().x, block.Position().x, 1e-4f);
        EXPECT_NEAR(s.Position().y, block.Position().y + 0.375f + TapHint::kThickness / 2, 1e-4f);
        EXPECT_EQ(s.LocalScale().x, block.LocalScale().x);

        // The hint may be marked as learned only by a kept stick. If a miss counted as well, the
        // check in the next game would fail.
        game.Drop(6);  // a miss teaches nothing
        game.Frame(45);
        EXPECT_FALSE(game.Shown(text)) << "not over the game's end";
        game.Press("Canvas/StackTowerGamePage/RetryPopup/RetryNoButton");
        game.Press("Canvas/GameOverPopup/GameOverRestartButton");
        game.Frame();
        EXPECT_TRUE(game.Shown(text)) << "still due in the next game";
        // At 1.5 the stick is kept though far from perfect, which is enough to end the hint for
        // good.
        game.Drop(1.5f);
        EXPECT_FALSE(game.Shown(text));
        EXPECT_FALSE(game.Shown(spot));
        game.Drop(0);
        EXPECT_FALSE(game.Shown(text)) << "learned, it stays away";
    }
    Game again(SqlitePreferenceStore::Open(file));
    again.Press("Canvas/HomePage/StackButton");
    again.Frame();
    EXPECT_FALSE(again.Shown("Canvas/StackTowerGamePage/TapHint/TapHintText")) << "nor comes back after a restart";
}

TEST(BestScoreSceneTest, BestScoresAreKeptBeatenWithAMomentAndFoundAfterARestart) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.db";
    const char* caption = "Canvas/GameOverPopup/ScoreLabel";
    const char* badge = "Canvas/GameOverPopup/NewBestPill";
    {
        Game game(SqlitePreferenceStore::Open(file));
        EXPECT_EQ(TextAt(game, "Canvas/HomePage/BestScores").text, "");
        struct Round {
            int score;
            const char* caption;
            bool newBest;
        };
        // The rounds build on one another through the store, so their order matters: 2 sets the
        // first best, 3 beats it, 1 stays below, and the last 3 equals the best without beating
        // it.
        const Round rounds[] = {
            {2, "SCORE  \u00b7  BEST 2", false},  // the first best beats none
            {3, "SCORE  \u00b7  BEST 3", true},
            {1, "SCORE  \u00b7  BEST 3", false},
            {3, "SCORE  \u00b7  BEST 3", false},
        };
        int fanfares = 0;
        for (const Round& r : rounds) {
            SCOPED_TRACE(r.score);
            game.PlayStack(r.score);
            ASSERT_TRUE(game.Shown("Canvas/GameOverPopup"));
            EXPECT_EQ(TextAt(game, caption).text, r.caption);
            EXPECT_EQ(game.Shown(badge), r.newBest);
            EXPECT_EQ(game.Shown("Canvas/GameOverPopup/Title"), !r.newBest) << "the badge stands in for the title";
            auto& moment = *game.At("Canvas/GameOverPopup/NewBestBurst").GetComponent<NewBestBadge>();
            EXPECT_EQ(moment.PiecesShown() > 0, r.newBest);
            // The fake's counter is not reset between rounds, so the expected value is a running
            // total; `newBest` adds 1 or 0.
            fanfares += r.newBest;
            EXPECT_EQ(game.sounds.fanfares, fanfares);
        }
        EXPECT_EQ(game.runtime.prefs().GetInt(BestScore::kStackTowerKey), 3);
        game.Press("Canvas/StackTowerGamePage/HomeButton");
        game.Frame();
        EXPECT_EQ(TextAt(game, "Canvas/HomePage/BestScores").text, "BEST  STACK 3");
    }
    Game again(SqlitePreferenceStore::Open(file));
    EXPECT_EQ(TextAt(again, "Canvas/HomePage/BestScores").text, "BEST  STACK 3");
    // A lower score comes first to show that the best of 3 was read from the file; 4 then beats
    // it, which a game that had forgotten it would treat as a first best without a badge.
    again.PlayStack(1);
    EXPECT_EQ(TextAt(again, caption).text, "SCORE  \u00b7  BEST 3");
    again.PlayStack(4);
    EXPECT_TRUE(again.Shown(badge)) << "a best from before the restart is beaten";
}

TEST(ClassicFeedbackTest, TheHandsDragTakesTheStickOutAndItsPointRisesFromIt) {
    for (const bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        Game game(std::make_unique<MemoryPreferenceStore>(), {effects, true, true});
        game.Press("Canvas/HomePage/SoloButton");
        game.Frame(60);
        auto& page = *game.At("Canvas/GamePage").GetComponent<GamePage>();
        auto& hint = *game.At("Canvas/GamePage/PullHint").GetComponent<PullHint>();
        ASSERT_TRUE(hint.Shown()) << "hints show whatever the effects";
        ASSERT_NE(hint.Target(), nullptr);
        GameObject& stick = *hint.Target();
        const auto line = LineToPull(game.world(), page.Tower->transform(), stick);
        // The line is optional, and the drag below dereferences it, so the test must stop here
        // when there is none.
        ASSERT_TRUE(line);
        // The hand's way, slowly, as a careful player would go.
        Input& in = game.runtime.input();
        in.BeginFrame();
        in.PointerDown(line->press);
        game.runtime.Frame(1.0f / 60.0f);
        EXPECT_FALSE(hint.Shown()) << "out of the way while a finger is down";
        constexpr int kSteps = 90;
        for (int i = 1; i <= kSteps; ++i) {
            in.BeginFrame();
            // Every position is worked out from the press and not added to the last one, so
            // rounding does not pile up: step 45 is half the move, and step 90 is the whole of it,
            // where the release follows.
            in.PointerMove(line->press + line->move * (static_cast<float>(i) / kSteps));
            game.runtime.Frame(1.0f / 60.0f);
        }
        in.BeginFrame();
        in.PointerUp(line->press + line->move);
        game.runtime.Frame(1.0f / 60.0f);
        auto& popups = *game.At("Canvas/GamePage/ScorePopups").GetComponent<ScorePopups>();
        int shown = 0;
        // The wait lasts at most 240 frames, four seconds, and stops in the frame where the point
        // is counted, so `shown` holds the popups of that very frame. The score must still be 0 at
        // the release; otherwise the loop is skipped and `shown` stays 0.
        for (int i = 0; i < 240 && page.Score() == 0; ++i) {
            game.Frame();
            shown = popups.Shown();
        }
        EXPECT_EQ(page.Score(), 1) << "the stick left the tower and was counted";
        EXPECT_FALSE(page.IsGameOver());
        EXPECT_EQ(shown, effects ? 1 : 0);
        game.Frame(120);
        EXPECT_EQ(popups.Shown(), 0) << "and it fades";
        EXPECT_FALSE(hint.Shown()) << "learned";
        // The stored key is checked besides the hidden hint, since the hand also hides for a mere
        // touch. It must be learned with the effects off too.
        EXPECT_FALSE(FirstTimeHint::Due(game.runtime.prefs(), FirstTimeHint::kPullKey));
    }
}

}  // namespace
}  // namespace st::test
