// The infinite tower: the cut against a stick's fixed slot, the slide's bounds, rows filled three
// sticks at a time, misses that go on, and a game over for every stick that reaches the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "TestHelpers.h"
#include "core/IGamePage.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// A stick of row `row`, slot `slot`, placed `offset` along its own axis from its slot's centre.
InfiniteTowerStickBehaviour& SlotStick(World& world, int row, int slot, float offset) {
    // Only height, yaw and side come from the page's placement; x and z come from SlotCentre, so
    // offset 0 is a perfect fit. The rotation must be set before Right() is read for the offset.
    const auto p = InfiniteTowerGamePage::PlacementFor(row, slot);
    GameObject& o = world.CreateObject("stick");
    o.transform().SetRotation(Quat::Euler(0, p.yaw, 0));
    o.transform().SetLocalScale({4.25f, 0.75f, 1.4f});
    const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(p.side, slot);
    o.transform().SetPosition(Vec3{c.x, p.position.y, c.y} + o.transform().Right() * offset);
    auto& s = o.AddComponent<InfiniteTowerStickBehaviour>();
    s.side = p.side;
    s.rowPosition = slot;
    return s;
}

// Signed distance along the stick's own axis, the inverse of SlotStick's offset. SlotCentre's y
// holds a world z.
float AlongAxis(const InfiniteTowerStickBehaviour& s) {
    const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(s.side, s.rowPosition);
    const Vec3 at = s.transform().Position();
    return Dot(Vec3{at.x - c.x, 0, at.z - c.y}, s.transform().Right());
}

// Five off in both x and z is 5 * sqrt(2), about 7.07, from the slot's centre: the offset the
// slide test begins from.
TEST(InfiniteTowerStick, StartsLieOnTheirSlotsLineFiveOffInXAndZ) {
    for (int row : {2, 3})
        for (int slot = 0; slot < 3; ++slot) {
            const auto p = InfiniteTowerGamePage::PlacementFor(row, slot);
            const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(p.side, slot);
            EXPECT_NEAR(std::fabs(p.position.x - c.x), 5, 1e-5f) << row << "/" << slot;
            EXPECT_NEAR(p.position.z - c.y, 5, 1e-5f);
            const Vec3 axis = Quat::Euler(0, p.yaw, 0) * Vec3{1, 0, 0};
            const Vec3 toStart = Vec3{p.position.x - c.x, 0, p.position.z - c.y}.Normalized();
            EXPECT_NEAR(std::fabs(Dot(axis, toStart)), 1, 1e-5f) << "on the axis through the centre";
            EXPECT_EQ(p.side, row % 2 == 1 ? -1 : 1);
        }
}

TEST(InfiniteTowerStick, CutAgainstItsSlotKeepsTheInsideAndDropsTheEnd) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>(), 1);
    struct Case {
        int row, slot;
        float offset;
        bool hit;
        float kept, keptLength, falling, fallingLength;  // along the axis from the centre
    };
    // Worked for the first case: the slot spans -2.125 to 2.125 and a stick at offset 1 spans
    // -1.125 to 3.125. The inside, -1.125 to 2.125, is 3.25 long with its centre at 0.5; the end,
    // 2.125 to 3.125, is 1 long with its centre at 2.625. An offset of 4.25, the full length, only
    // touches the slot's edge and counts as a miss.
    const Case cases[] = {
        {2, 0, 1, true, 0.5f, 3.25f, 2.625f, 1}, {3, 2, -1, true, -0.5f, 3.25f, -2.625f, 1},
        {3, 1, 0, true, 0, 4.25f, -2.125f, 0},   {2, 1, 4.25f, false, 0, 0, 0, 0},
        {3, 0, -5, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " slot " << c.slot << " offset " << c.offset);
        // Each half is cut from a fresh stick, since CutStick changes the stick it is called on:
        // isFallingPart decides whether that stick becomes the kept piece or the one that falls.
        for (const bool falling : {false, true}) {
            DebugCapture debug;
            auto& s = SlotStick(runtime.world(), c.row, c.slot, c.offset);
            s.isFallingPart = falling;
            const float y = s.transform().Position().y;
            ASSERT_EQ(s.CutStick(), c.hit);
            if (!c.hit) {
                EXPECT_NEAR(AlongAxis(s), c.offset, 1e-4f) << "a miss changes nothing";
                EXPECT_FLOAT_EQ(s.transform().LocalScale().x, 4.25f);
                EXPECT_TRUE(debug.Has("BOOOOOOOM")) << "for both parities";
                continue;
            }
            EXPECT_NEAR(AlongAxis(s), falling ? c.falling : c.kept, 1e-4f);
            EXPECT_NEAR(s.transform().LocalScale().x, falling ? c.fallingLength : c.keptLength, 1e-4f);
            EXPECT_FLOAT_EQ(s.transform().Position().y, y);
        }
    }
}

TEST(InfiniteTowerStick, SlidesFourUnitsASecondAndTurnsAtItsBounds) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>(), 1);
    auto& s = SlotStick(runtime.world(), 2, 0, 7.07f);
    runtime.world().Begin();
    // Read after Begin(), so that only the frame's own travel is measured: a quarter second at
    // four units a second is one unit.
    const Vec3 start = s.transform().Position();
    runtime.Frame(0.25f);
    EXPECT_NEAR((s.transform().Position() - start).Length(), 1, 1e-4f);
    EXPECT_LT(s.transform().Position().z, start.z) << "toward lower z, its slot first";
    s.transform().SetPosition({0, 1.5f, -7.6f});  // past slot 0's lower bound, z = -7.5
    // The stick begins 0.1 beyond the bound, so this frame must both turn it and carry it back;
    // merely stopping would leave z at -7.6 and fail.
    runtime.Frame(0.25f);
    EXPECT_EQ(s.Direction(), 1);
    EXPECT_GT(s.transform().Position().z, -7.6f);
}

class InfiniteTowerPageTest : public ::testing::Test, public GameWatcher {
protected:
    InfiniteTowerPageTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 9) {
        LLEvent::Reset();
        LogsManager::SetServices(&recorder, &recorder);
        // The setup has to be registered before ResetWorld(), which makes the world that the rest
        // of the scene goes into; registered later, it would come too late for this one.
        runtime.SetWorldSetup([](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w)); });
        World& w = runtime.ResetWorld();
        GameObject& base = w.CreateTemplate("InfiniteBase");
        GameObject& block = w.CreateObject("InfiniteBlock", &base);
        block.transform().SetLocalPosition({0, 0.75f, 0});
        block.transform().SetLocalRotation(Quat::Euler(0, 45, 0));
        block.transform().SetLocalScale({4.5f, 0.75f, 4.5f});
        block.AddComponent<BoxCollider>();
        GameObject& stick = w.CreateTemplate("InfiniteStick");
        stick.transform().SetLocalScale({4.25f, 0.75f, 1.4f});
        stick.AddComponent<RigidBody>().useGravity = false;
        stick.AddComponent<BoxCollider>();
        stick.AddComponent<InfiniteTowerStickBehaviour>();
        GameObject& popup = w.CreateObject("InfiniteGameOver");
        popup.SetActive(false);
        // Tests hand this collider to OnContactBegin() to play a stick's landing without waiting
        // for one to fall.
        table = &w.CreateObject("Table").AddComponent<BoxCollider>();
        page = &w.CreateObject("InfiniteTowerGamePage").AddComponent<InfiniteTowerGamePage>();
        page->StackBasePrefab = base;
        page->StickPrefab = stick;
        page->GameOverPopup = popup;
        page->SetWatcher(this);
        w.Begin();
        Step();
    }
    ~InfiniteTowerPageTest() override {
        // The services point at the recorder, a member destroyed after this body, so they are
        // detached first.
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }
    void GameStarted(const IGamePage&) override { ++started; }
    void GameOver(const IGamePage&, int score) override { overs.push_back(score); }

    void Step() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    // Reads the page's _currentStick unchecked, so it needs a stick in play. A tap moves on to
    // another stick; TapAt() therefore takes its reference first and returns the dropped one.
    InfiniteTowerStickBehaviour& Current() { return *page->_currentStick->GetComponent<InfiniteTowerStickBehaviour>(); }
    // Puts the sliding stick `offset` along its axis from its slot's centre and taps.
    InfiniteTowerStickBehaviour& TapAt(float offset) {
        InfiniteTowerStickBehaviour& s = Current();
        const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(s.side, s.rowPosition);
        const float y = s.transform().Position().y;
        s.transform().SetPosition(Vec3{c.x, y, c.y} + s.transform().Right() * offset);
        page->Tap();
        Step();
        return s;
    }
    int Count(const std::string& name) const {
        const auto& e = recorder.PrimaryEvents();
        return static_cast<int>(std::count(e.begin(), e.end(), name));
    }

    AnalyticsRecorder recorder;
    Runtime runtime;
    InfiniteTowerGamePage* page = nullptr;
    BoxCollider* table = nullptr;
    int started = 0;
    std::vector<int> overs;
};

TEST_F(InfiniteTowerPageTest, RowsFillThreeAtATimeAndAMissGoesOn) {
    page->Tap();  // before any game: nothing to drop
    page->NewGame();
    Step();
    EXPECT_EQ(started, 1);
    struct Expect {
        int row, slot;
    };
    // Play starts at row 2, and a miss uses up its slot: after row 2's slot 1 is missed, the next
    // stick still belongs to slot 2.
    const Expect order[] = {{2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}};
    for (const Expect& e : order) {
        EXPECT_EQ(Current().rowNumber, e.row);
        EXPECT_EQ(Current().rowPosition, e.slot);
        EXPECT_EQ(Current().side, e.row % 2 == 1 ? -1 : 1);
        // Offset 9 is beyond the stick's 4.25 length, a sure miss; 0.5 leaves a piece 3.75 long.
        // Five drops with two misses make the score of 3.
        TapAt(e.slot == 1 ? 9 : 0.5f);  // the middle ones miss
    }
    EXPECT_EQ(page->Score(), 3);
    EXPECT_FALSE(page->IsGameOver()) << "misses go on";
    EXPECT_EQ(Count("GameOver"), 0);
}

TEST_F(InfiniteTowerPageTest, EveryStickOnTheTableEndsTheGameAgainButOnceForItsWatcher) {
    page->NewGame();
    Step();
    // Both misses are dropped before either is made to touch the table, because taps stop working
    // once the game is over.
    InfiniteTowerStickBehaviour& first = TapAt(9);
    InfiniteTowerStickBehaviour& second = TapAt(9);
    first.OnContactBegin(*table);
    Step();
    EXPECT_TRUE(page->IsGameOver());
    EXPECT_TRUE(page->GameOverPopup->ActiveSelf());
    const int sticks = page->LiveSticks();
    page->Tap();
    EXPECT_EQ(page->LiveSticks(), sticks) << "taps do nothing once over";
    // A contact after the end logs a second event, but the watcher's list keeps its single entry,
    // with score 0 as both drops missed.
    second.OnContactBegin(*table);
    Step();
    EXPECT_EQ(Count("GameOver"), 2) << "one for each stick";
    EXPECT_EQ(overs, std::vector<int>{0});

    page->Restart();
    Step();
    EXPECT_FALSE(page->IsGameOver());
    EXPECT_FALSE(page->GameOverPopup->ActiveSelf());
    EXPECT_EQ(Current().rowNumber, 2);
    EXPECT_EQ(Current().rowPosition, 0);
    EXPECT_EQ(started, 2);
}

TEST_F(InfiniteTowerPageTest, ATallTowerOfGoodDropsComesToRestAndStaysPut) {
    page->NewGame();
    Step();
    constexpr int kSticks = 300;  // 100 rows: left to itself, such a tower shakes itself down
    for (int i = 0; i < kSticks; ++i) {
        // TapAt() steps once itself, so each stick gets 20 frames, a third of a second, before the
        // next.
        TapAt(0);
        for (int f = 0; f < 19; ++f) Step();
    }
    for (int f = 0; f < 300; ++f) Step();
    ASSERT_FALSE(page->IsGameOver());
    int dynamic = 0;
    for (InfiniteTowerStickBehaviour* s : page->_stack->GetComponentsInChildren<InfiniteTowerStickBehaviour>()) {
        if (s == &Current()) continue;
        const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(s->side, s->rowPosition);
        const Vec3 at = s->transform().Position();
        EXPECT_LT(std::hypot(at.x - c.x, at.z - c.y), 0.01f) << "row " << s->rowNumber;
        // Rows are 0.75 thick and the base block's centre lies at 0.75, the height of row 1, so
        // row 2 rests at 1.5 and row n at 0.75 * n.
        EXPECT_NEAR(at.y, 0.75f * static_cast<float>(s->rowNumber), 0.01f) << "row " << s->rowNumber;
        if (const auto* body = s->gameObject().GetComponent<RigidBody>()) {
            ++dynamic;
            EXPECT_TRUE(body->IsSleeping()) << "row " << s->rowNumber;
        }
    }
    EXPECT_GT(dynamic, 0) << "the rows under play stay dynamic";
    // With three sticks to a row, at most kSettledDepth + 1 rows may keep a RigidBody; the sticks
    // beyond that must have none left.
    EXPECT_LE(dynamic, 3 * (InfiniteTowerGamePage::kSettledDepth + 1));
}

}  // namespace
}  // namespace st::test
