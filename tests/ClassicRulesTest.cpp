// The stick and the page in a scene without physics: presses, drags and contacts, each press a
// move the page plays (the rules themselves are ClassicMatchTest's).
#include <gtest/gtest.h>

#include <vector>

#include "WorldFixture.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "physics/BoxCollider.h"
#include "runtime/MeshRenderer.h"

namespace st::test {
namespace {

// A page at "Canvas/GamePage" and a tower whose list holds one stick, at a place of our choosing
// (the place is its row: the list runs row by row, three to a row).
class StickPressTest : public WorldTest {
protected:
    static constexpr int kRow5 = 3 * 5 + 1;

    void SetUp() override {
        LLEvent::Reset();
        auto& canvas = world().CreateObject("Canvas");
        page = &world().CreateObject("GamePage", &canvas).AddComponent<GamePage>();
        tower = &world().CreateObject("ClassicTower");
        list = &world().CreateObject("Tower", tower).AddComponent<Tower>();
        auto& stickObject = world().CreateObject("Stick", &list->gameObject());
        stickObject.AddComponent<MeshRenderer>().material.color = kColor;
        stick = &stickObject.AddComponent<StickBehaviour>();
        world().Begin();
        LLEvent::On("game.stickTouched", [this] { ++touches; });
        page->OnMovePlayed = [this](int side, const Move& move) { played.push_back({side, move}); };
        Step();
        PutStickAt(kRow5);
        page->Tower = *tower;
    }
    void TearDown() override { LLEvent::Reset(); }

    void PutStickAt(int index) {
        list->Sticks.assign(48, nullptr);
        list->Sticks[static_cast<std::size_t>(index)] = stick->gameObject();
        stick->row = index / 3;
    }
    /// A new game of `mode`, on the fixture's tower (a page without templates makes none).
    void NewGame(const char* mode) {
        page->Tower = nullptr;  // or the new game would destroy it
        page->NewGame(mode);
        page->Tower = *tower;
    }

    static constexpr Color kColor{0.5f, 0.4f, 0.3f, 1};
    GamePage* page = nullptr;
    GameObject* tower = nullptr;
    Tower* list = nullptr;
    StickBehaviour* stick = nullptr;
    int touches = 0;
    struct Played {
        int side;
        Move move;
    };
    std::vector<Played> played;
};

TEST_F(StickPressTest, RefusedPressesChangeNothing) {
    struct Case {
        const char* why;
        int index;
        bool computersTurn;
    } cases[] = {{"top row", 45, false}, {"bottom row", 1, false}, {"computer's turn", kRow5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NewGame("pva");
        PutStickAt(c.index);
        if (c.computersTurn) page->SwitchTurn();
        ASSERT_EQ(page->TouchIsBlocked(), c.computersTurn);
        stick->OnPointerDown();
        EXPECT_FALSE(stick->Touched);
        EXPECT_FALSE(stick->_focused);
        EXPECT_EQ(touches, 0);
        EXPECT_EQ(stick->CurrentColor(), kColor);
        EXPECT_FALSE(page->Match().Acted());
        EXPECT_TRUE(played.empty());
    }
    // A move for a stick that is no longer there is turned down by the page itself.
    NewGame("solo");
    EXPECT_EQ(page->Play(0, Move::Take(kRow5 + 1)), Refusal::StickGone);
    EXPECT_EQ(page->Play(0, Move::Take(45)), Refusal::TopRow);
    EXPECT_EQ(page->Play(0, Move::Take(kRow5)), Refusal::None);
    EXPECT_TRUE(stick->Touched);
}

TEST_F(StickPressTest, AComputerWithNoStickToPushPassesTheTurnBack) {
    NewGame("pva");
    list->Sticks.assign(1, stick->gameObject());
    page->SwitchTurn();
    ASSERT_EQ(page->CurrentTurn(), "AI");
    Step(60);  // past the computer's moment of thought
    EXPECT_EQ(page->CurrentTurn(), "PLAYER") << "the player is not left waiting for ever";
}

TEST_F(StickPressTest, TheComputerTakesGreysAndPushesInTwelveDrags) {
    NewGame("pva");
    stick->transform().SetPosition({3, 7, 4});  // no camera: pushed straight out, (0.6, 0, 0.8)
    list->Sticks.assign(48, nullptr);
    for (int i = 3; i < 45; ++i)
        if (i % 3 != 0) list->Sticks[static_cast<std::size_t>(i)] = stick->gameObject();  // whichever it draws
    page->SwitchTurn();
    Step(47);
    EXPECT_TRUE(played.empty()) << "it thinks for 0.8 s first";
    Step(60);
    ASSERT_EQ(played.size(), 13u);
    EXPECT_EQ(played[0].move.kind, MoveKind::Take);
    for (const Played& p : played) {
        EXPECT_EQ(p.side, 1);
        EXPECT_EQ(p.move.stick, played[0].move.stick);
    }
    EXPECT_TRUE(stick->Touched);
    EXPECT_EQ(stick->CurrentColor(), ComputerSeat::kPushedColor);
    const Vec3 end = stick->transform().Position();
    EXPECT_NEAR(end.x, 3 + 12 * 0.2f * 0.6f, 1e-4f);
    EXPECT_NEAR(end.z, 4 + 12 * 0.2f * 0.8f, 1e-4f);
    EXPECT_EQ(end.y, 7);
    EXPECT_TRUE(page->Match().Acted());
}

TEST_F(StickPressTest, AcceptedPressTakesFollowsAndReleases) {
    const Vec3 start = stick->transform().Position();
    runtime.input().BeginFrame();
    runtime.input().PointerDown({100, 100});
    stick->OnPointerDown();
    EXPECT_TRUE(stick->Touched);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(stick->CurrentColor(), StickBehaviour::kTakenColor);
    runtime.Frame(1 / 60.0f);
    EXPECT_EQ(stick->transform().Position(), start) << "the frame of the press moves nothing";

    runtime.input().BeginFrame();
    runtime.input().PointerMove({160, 100});  // 60 px right on a 540 px screen: 10 axis units
    runtime.Frame(1 / 60.0f);
    EXPECT_NEAR(stick->transform().Position().x - start.x, 1.0f, 1e-4f);

    runtime.input().BeginFrame();
    runtime.input().PointerUp({160, 106});
    runtime.Frame(1 / 60.0f);
    EXPECT_FALSE(stick->_focused);
    EXPECT_EQ(stick->CurrentColor(), (Color{0.5f, 0.4f, 0.3f, 1})) << "colour back in the frame of release";
    EXPECT_NEAR(stick->transform().Position().z - start.z, 0.1f, 1e-4f) << "and the stick still moved in it";

    // The press, two drags to where the stick went, in the tower's frame, and the release.
    ASSERT_EQ(played.size(), 4u);
    const MoveKind kinds[] = {MoveKind::Take, MoveKind::Drag, MoveKind::Drag, MoveKind::Release};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(played[i].move.kind, kinds[i]);
        EXPECT_EQ(played[i].move.stick, kRow5);
    }
    EXPECT_EQ(played[2].move.point, stick->transform().LocalPosition());
    EXPECT_TRUE(page->Match().Acted());
}

TEST_F(StickPressTest, FirstContactRunsBeforeTheTableTest) {
    auto& table = world().CreateObject("Table");
    table.transform().SetPosition({0, -5, 0});
    auto& tableCollider = table.AddComponent<BoxCollider>();
    auto& otherCollider = world().CreateObject("Stick").AddComponent<BoxCollider>();
    std::vector<std::string> order;
    LLEvent::On("Game.StickDestroy", [&](StickBehaviour*) { order.push_back("gone"); });
    Step();

    // A template stick has no callback: contacts call nothing, and row 0 stays on the table.
    stick->row = 0;
    stick->OnContactBegin(tableCollider);
    stick->OnContactBegin(otherCollider);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(stick->_firstCollision);

    // A placed stick whose first contact is the table: the callback, then the stick goes.
    stick->row = 16;
    stick->OnFirstCollision = [&] { order.push_back("first contact"); };
    stick->OnContactBegin(tableCollider);
    EXPECT_EQ(order, (std::vector<std::string>{"first contact", "gone"}));
    stick->OnContactBegin(otherCollider);
    EXPECT_EQ(order.size(), 2u) << "the callback runs once";
}

TEST_F(StickPressTest, AStickBelowTheTableGoes) {
    auto& table = world().CreateObject("Table");
    table.transform().SetPosition({0, 1, 0});
    int gone = 0;
    LLEvent::On("Game.StickDestroy", [&](StickBehaviour*) { ++gone; });
    Ref<GameObject> stickObject(stick->gameObject());
    stick->row = 0;
    stick->transform().SetPosition({0, 1.5f, 0});
    Step();
    EXPECT_EQ(gone, 0);
    stick->transform().SetPosition({0, 0.9f, 0});
    Step();
    EXPECT_EQ(gone, 1) << "row 0 too, once below the table";
    EXPECT_FALSE(stickObject);
}

}  // namespace
}  // namespace st::test
