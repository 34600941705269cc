// The stack tower's page on a small scene of its own: placement, taps that hit and miss, the
// glide, the retry offer taken, refused or spent, and ad callbacks that come too late.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AdService.h"
#include "core/IGameOverPopup.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "stacking/CircleLoader.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// Drives the stack tower's page frame by frame in a small world, with a fake popup and fake ads
// beside it and a recorder taking its analytics events. The fixture wires these into the page; the
// tests start a game, put the sliding stick at a chosen offset, tap, and step frames until a timer
// or glide has run out. Results are read from the page's own references, the fakes' fields and
// event counts. An ad ends when a test calls a callback that FakeAds stored, so a test can change
// games in between.
class FakePopup : public ComponentT<FakePopup>, public IGameOverPopup {
public:
    bool HasWatchedAds() const override { return false; }
    void Hide() override { shown = false; }
    void SetCurrentGameMod(std::string m) override { mode = std::move(m); }
    void SetOnRestartCallback(std::function<void()> c) override { restart = std::move(c); }
    void SetScore(int s) override { score = s; }
    void SetBest(int b, bool isNew) override {
        best = b;
        newBest = isNew;
    }
    void Display() override {
        shown = true;
        ++displays;
    }
    bool shown = false;
    int displays = 0, score = -1, best = -1;
    bool newBest = false;
    std::string mode;
    std::function<void()> restart;
};

// Holds the rewarded ad's callbacks for the test to run, as a network would later.
class FakeAds : public ComponentT<FakeAds>, public AdService {
public:
    void showAd() override { ++interstitials; }
    void showRewardAd(std::function<void()> onComplete, std::function<void()> onError) override {
        // Another request replaces the stored pair. Before the first one both are empty, and
        // calling an empty std::function throws, so tests ask for a retry before they run either.
        complete = std::move(onComplete);
        error = std::move(onError);
    }
    int interstitials = 0;
    std::function<void()> complete, error;
};

class StackTowerGamePageTest : public ::testing::Test {
protected:
    StackTowerGamePageTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 5) {
        LLEvent::Reset();
        LogsManager::SetServices(&recorder, &recorder);
        // The runtime already holds a world at this point, so the physics setup has to be
        // registered first and ResetWorld called after it, to get a world that went through it.
        runtime.SetWorldSetup([](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w)); });
        World& w = runtime.ResetWorld();
        GameObject& base = w.CreateTemplate("StackBase");
        base.transform().SetRotation(Quat::Euler(0, 45, 0));
        GameObject& stick = w.CreateTemplate("StackStick");
        // Without gravity a sliding stick keeps its height; the page has to turn gravity on for
        // the part it cuts off.
        stick.AddComponent<RigidBody>().useGravity = false;
        stick.AddComponent<BoxCollider>();
        stick.AddComponent<StackTowerStickBehaviour>();
        GameObject& retry = w.CreateObject("RetryPopup");
        retry.AddComponent<CircleLoader>();
        retry.SetActive(false);
        GameObject& pageObject = w.CreateObject("StackTowerGamePage");
        popup = &pageObject.AddComponent<FakePopup>();
        ads = &pageObject.AddComponent<FakeAds>();
        page = &pageObject.AddComponent<StackTowerGamePage>();
        page->StackBasePrefab = base;
        page->StickPrefab = stick;
        page->RetryPopup = retry;
        page->GameOverPopup = *popup;
        page->AdManager = *ads;
        w.Begin();
        Step();
    }
    ~StackTowerGamePageTest() override {
        // The body of the destructor runs before the members go, so LogsManager lets go of the
        // recorder while it still exists.
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }

    World& world() { return runtime.world(); }
    // Frames have a fixed length, so counts turn into seconds: 12 frames are 0.2 s, 35 are 0.58 s
    // and 90 are 1.5 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime.input().BeginFrame();
            runtime.Frame(1.0f / 60.0f);
        }
    }
    GameObject& Current() { return *page->_currentStick; }
    // Stops the sliding stick `offset` past the one below on its slide axis, then taps.
    void TapAt(float offset) {
        GameObject& s = Current();
        const auto* behaviour = s.GetComponent<StackTowerStickBehaviour>();
        const GameObject* below = page->_previousStick.Get();
        Vec3 at = s.transform().LocalPosition();
        // With no stick below, the offset counts from the stack's centre line. The tap follows
        // with no frame in between, so the slide cannot move the stick off the chosen spot.
        const Vec3 p = below ? below->transform().LocalPosition() : Vec3{};
        (behaviour->side == 1 ? at.z : at.x) = (behaviour->side == 1 ? p.z : p.x) + offset;
        s.transform().SetLocalPosition(at);
        page->Tap();
        Step();
    }
    int Count(const std::string& name) const {
        const auto& e = recorder.PrimaryEvents();
        return static_cast<int>(std::count(e.begin(), e.end(), name));
    }
    bool Offered() const { return page->RetryPopup->ActiveSelf(); }

    AnalyticsRecorder recorder;
    Runtime runtime;
    StackTowerGamePage* page = nullptr;
    FakePopup* popup = nullptr;
    FakeAds* ads = nullptr;
};

TEST(StackTowerPlacement, EachRowTurnsAQuarterAndTakesTheFootprintBelow) {
    const auto first = StackTowerGamePage::PlacementFor(2, nullptr);
    // The height follows from the row as 0.5 + 0.75 * (row - 1): 1.25 for row 2, 2.0 for row 3 and
    // 2.75 for row 4.
    EXPECT_EQ(first.position, (Vec3{0, 1.25f, 7.5f}));
    EXPECT_EQ(first.yaw, 90);
    EXPECT_EQ(first.scale, (Vec3{4.5f, 0.75f, 4.5f}));
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(first.direction, 1);
    // A quarter turn puts the stick's own x axis along the stack's -z, the way it slides from 7.5.
    const Vec3 axis = Quat::Euler(0, first.yaw, 0) * Vec3{1, 0, 0};
    EXPECT_NEAR(axis.z, -1, 1e-5f);

    Runtime runtime(std::make_unique<MemoryPreferenceStore>(), 1);
    GameObject& below = runtime.world().CreateObject("below");
    below.transform().SetLocalPosition({0.4f, 1.25f, 0.5f});
    below.transform().SetLocalScale({3.5f, 0.75f, 4.5f});
    // The lengths swap because the new stick lies a quarter turn from the one below: its z length
    // is 3.5, the x length below. It starts 7.5 out on x and takes over z 0.5, the centre across
    // its slide.
    const auto next = StackTowerGamePage::PlacementFor(3, &below);
    EXPECT_EQ(next.position, (Vec3{-7.5f, 2.0f, 0.5f}));
    EXPECT_EQ(next.yaw, 0);
    EXPECT_EQ(next.scale, (Vec3{4.5f, 0.75f, 3.5f}));
    EXPECT_EQ(next.side, -1);
    EXPECT_EQ(next.direction, -1);
    const auto even = StackTowerGamePage::PlacementFor(4, &below);
    EXPECT_EQ(even.position, (Vec3{0.4f, 2.75f, 7.5f}));
}

TEST_F(StackTowerGamePageTest, HitsKeepTheOverlapScoreAndGlideTheStackDown) {
    page->Tap();  // before any game: nothing to stop
    page->NewGame();
    Step();
    EXPECT_EQ(Current().Name(), "stick_row_2");
    EXPECT_EQ(page->LiveSticks(), 1);
    const float startY = page->_stack->transform().Position().y;

    // Row 2 slides along z and has no stick below, so it is measured against 4.5 around the
    // centre. At offset 1 it covers -1.25 to 3.25, and -1.25 to 2.25 of that is supported: centre
    // 0.5, length 3.5, with a piece of length 1 cut off.
    TapAt(1);
    EXPECT_EQ(page->Score(), 1);
    GameObject& kept = *page->_previousStick;
    EXPECT_NEAR(kept.transform().LocalPosition().z, 0.5f, 1e-4f);
    EXPECT_NEAR(kept.transform().LocalScale().x, 3.5f, 1e-4f);
    EXPECT_EQ(kept.GetComponent<RigidBody>(), nullptr) << "the kept stick is a fixed part of the stack";
    EXPECT_EQ(Current().Name(), "stick_row_3");
    EXPECT_EQ(Current().transform().LocalScale(), (Vec3{4.5f, 0.75f, 3.5f}));
    ASSERT_NE(Current().GetComponent<RigidBody>(), nullptr) << "copied from the kept stick before its body went";
    EXPECT_FALSE(Current().GetComponent<RigidBody>()->useGravity);
    ASSERT_TRUE(page->_fallingPart);
    EXPECT_NEAR(page->_fallingPart->transform().LocalScale().x, 1, 1e-4f);
    EXPECT_TRUE(page->_fallingPart->GetComponent<RigidBody>()->useGravity);

    // The glide covers its way in about 0.15 s and then stands on the target.
    Step(12);
    EXPECT_NEAR(page->_stack->transform().Position().y, startY - StackTowerGamePage::kStackDrop, 1e-5f);
    // With the frames already run since the tap this makes 103, or 1.7 s, past the piece's 1.5 s;
    // the kept stick and the new sliding one remain.
    Step(90);
    EXPECT_EQ(page->LiveSticks(), 2) << "the falling piece is gone after 1.5 s";
    EXPECT_EQ(Count("GameOver"), 0) << "and said nothing";
}

// Only the last kept sticks keep their colliders, for speed; a deeper one that sticks out further
// than those above it must still catch what falls onto it.
TEST_F(StackTowerGamePageTest, AFallingPieceLandsOnADeeperStickThatSticksOutFurther) {
    struct Case {
        const char* what;
        std::vector<float> offsets;  // of each tap; the last cuts the piece that falls
        int landsOnRow;
    };
    // In stack coordinates, row 4 keeps z from -0.75 to 2.25 and row 5 takes that width over. Row
    // 6, tapped at -1, covers -1.75 to 1.25, so its piece lies from -1.75 to -0.75, beside rows 4
    // and 5 but over row 3, which still reaches to -2.25. The longer case adds two uncut rows and
    // ends with the same overhang.
    const Case cases[] = {
        // Row 4 is cut back on +z; row 6's piece, cut off on -z, hangs past rows 4 and 5 over row 3.
        {"two rows down", {0, 0, 1.5f, 0, -1}, 3},
        {"four rows down", {0, 0, 1.5f, 0, 0, 0, -1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->NewGame();
        Step();
        for (const float offset : c.offsets) {
            TapAt(offset);
            Step(20);  // the glide ends; the pieces of earlier taps fall clear
        }
        ASSERT_TRUE(page->_fallingPart);
        // A copy of the reference, which turns false when the piece is destroyed, whatever the
        // page then does with its own.
        const Ref<GameObject> piece = page->_fallingPart;
        // Its centre rests half a stick above the top of the stick it lands on.
        const float rest = static_cast<float>(c.landsOnRow - 1) * 0.75f + 0.5f + 0.75f;
        float lowest = piece->transform().LocalPosition().y;
        // The tap and the glide took 21 frames, so these 60 end at frame 81, or 1.35 s, before the
        // piece's removal at 1.5 s. Tracking the lowest point also shows a piece that sank into
        // the stick and was pushed out again.
        for (int i = 0; i < 60; ++i) {
            Step();
            lowest = std::min(lowest, piece->transform().LocalPosition().y);
        }
        EXPECT_GT(lowest, rest - 0.1f) << "it fell through";
        EXPECT_NEAR(piece->transform().LocalPosition().y, rest, 0.05f);
        Step(60);
        EXPECT_FALSE(piece) << "gone after 1.5 s";
        // The deep stick gives its collider up again once nothing falls onto it.
        int colliders = 0;
        for (auto* stick : page->_stack->GetComponentsInChildren<StackTowerStickBehaviour>())
            if (&stick->gameObject() != page->_currentStick.Get() &&
                stick->gameObject().GetComponent<BoxCollider>()->Enabled())
                ++colliders;
        EXPECT_EQ(colliders, 3);
    }
}

TEST_F(StackTowerGamePageTest, TheTableGoesDownWithTheGlideAndTheRowInPlayStaysInView) {
    GameObject& table = world().CreateObject("Table");
    table.transform().SetPosition({0, 2, 0});
    page->Ground = table;
    page->NewGame();
    Step();
    ASSERT_TRUE(page->ViewHeight());
    for (int i = 0; i < 3; ++i) {
        // A tap at 0 cuts nothing away, and 20 frames outlast the glide of about 0.15 s, so three
        // whole drops have added up by the checks.
        TapAt(0);
        Step(20);
    }
    EXPECT_NEAR(table.transform().Position().y, 2 - 3 * StackTowerGamePage::kStackDrop, 1e-4f);
    EXPECT_NEAR(*page->ViewHeight(), Current().transform().Position().y, 1e-4f) << "the view centres the row in play";
    page->Clean();
    EXPECT_EQ(table.transform().Position(), (Vec3{0, 2, 0}));
    EXPECT_FALSE(page->ViewHeight()) << "no game, no height to follow";
}

TEST_F(StackTowerGamePageTest, AMissOffersOneRetryThatGoesOnFromTheLastKeptStick) {
    page->NewGame();
    Step();
    TapAt(0.5f);
    TapAt(9);  // row 3 misses
    EXPECT_FALSE(Offered());
    Step(35);  // its removal, 0.5 s later, ends the game
    EXPECT_TRUE(page->IsGameOver());
    EXPECT_TRUE(Offered());
    EXPECT_EQ(Count("DisplayRetryPopup"), 1);
    const int sticks = page->LiveSticks();
    page->Tap();
    EXPECT_EQ(page->LiveSticks(), sticks) << "taps do nothing once over";

    page->Retry();
    page->Retry();  // the offer is gone: a second press makes no second stick
    EXPECT_EQ(Count("Retry"), 1);
    ASSERT_TRUE(ads->complete);
    ads->complete();
    Step();
    EXPECT_FALSE(page->IsGameOver());
    EXPECT_EQ(Current().Name(), "stick_row_3") << "the missed stick's row again";
    EXPECT_NEAR(Current().transform().LocalScale().z, page->_previousStick->transform().LocalScale().x, 1e-5f);
    EXPECT_EQ(page->Score(), 1) << "the score survives the retry";
    // After a plain hit the kept stick has no body. By the time the retry has run it has one
    // again, and being kinematic it is not moved by gravity or collisions.
    ASSERT_NE(page->_previousStick->GetComponent<RigidBody>(), nullptr);
    EXPECT_TRUE(page->_previousStick->GetComponent<RigidBody>()->isKinematic) << "held still under the new stick";

    TapAt(9);
    Step(35);
    EXPECT_FALSE(Offered()) << "once per game";
    EXPECT_EQ(popup->displays, 1);
    EXPECT_EQ(popup->score, 1);
    EXPECT_EQ(Count("GameOver"), 2);
}

TEST_F(StackTowerGamePageTest, ARetryAfterTheFirstStickStartsRowTwoAfresh) {
    page->NewGame();
    Step();
    // 6 is past the 4.5 a first stick is measured against, so no stick is kept and the retry has
    // none to take a footprint from.
    TapAt(6);
    Step(35);
    ASSERT_TRUE(Offered());
    page->Retry();
    ads->complete();
    Step();
    EXPECT_EQ(Current().Name(), "stick_row_2");
    EXPECT_EQ(Current().transform().LocalScale(), (Vec3{4.5f, 0.75f, 4.5f}));
}

TEST_F(StackTowerGamePageTest, ARewardOrErrorForAGameLeftChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(StackTowerGamePage&)> leave;
        bool error;
    };
    const Case cases[] = {
        {"gone home, then rewarded", [](StackTowerGamePage& p) { p.Clean(); }, false},
        {"a new game, then rewarded", [](StackTowerGamePage& p) { p.NewGame(); }, false},
        {"gone home, then failed", [](StackTowerGamePage& p) { p.Clean(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->NewGame();
        Step();
        TapAt(6);
        Step(35);
        ASSERT_TRUE(Offered());
        page->Retry();
        // Taken before leaving, so that a popup shown by leaving would be noticed too; the sticks
        // are counted after it, since a new game brings a stick of its own.
        const int displays = popup->displays;
        c.leave(*page);
        EXPECT_FALSE(Offered());
        Step();
        const int sticks = page->LiveSticks();
        (c.error ? ads->error : ads->complete)();
        Step();
        EXPECT_EQ(page->LiveSticks(), sticks);
        EXPECT_EQ(popup->displays, displays);
    }
    // A failed retry in the game itself leads to the game-over popup.
    page->NewGame();
    Step();
    TapAt(6);
    Step(35);
    page->Retry();
    ads->error();
    EXPECT_TRUE(popup->shown);
    // The late error of the third case is not in this count, so an error for a game already left
    // is not recorded either.
    EXPECT_EQ(Count("RetryRewardedAdError"), 1);
}

}  // namespace
}  // namespace st::test
