#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "physics/BoxCollider.h"
#include "runtime/MeshRenderer.h"
#include "runtime/Random.h"

namespace st::test {
namespace {

TEST(GamePageRules, WinnerTable) {
    struct Case {
        const char* mode;
        bool started;
        const char* turn;
        const char* winner;
    } cases[] = {
        {"pvp", true, "PLAYER1", "PLAYER2"},  {"pvp", true, "PLAYER2", "PLAYER1"}, {"pvp", false, "PLAYER1", "PLAYER1"},
        {"pvp", false, "PLAYER2", "PLAYER2"}, {"pva", true, "PLAYER", "IA"},       {"pva", true, "AI", "PLAYER"},
        {"pva", false, "PLAYER", "PLAYER"},   {"pva", false, "AI", "IA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GamePage::Winner(c.mode, c.started, c.turn), c.winner) << c.mode << " " << c.started << " " << c.turn;
}

TEST(GamePageRules, SlotTableByRowParity) {
    struct Case {
        int row, slot;
        float x, z, yaw;
    } cases[] = {
        {16, 0, 0, 0, 45},  {16, 1, 1, 1, 45},   {16, 2, -1, -1, 45},
        {17, 0, 0, 0, -45}, {17, 1, -1, 1, -45}, {17, 2, 1, -1, -45},
    };
    for (const auto& c : cases) {
        const auto s = GamePage::SlotFor(c.row, c.slot);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.z, c.z);
        EXPECT_EQ(s.yaw, c.yaw);
    }
}

TEST_F(WorldTest, ComputerDrawsOnlyAllowedLivePositions) {
    std::vector<Ref<GameObject>> list;
    for (int i = 0; i < 48; ++i) list.emplace_back(world().CreateObject("s" + std::to_string(i)));
    world().Destroy(*list[4]);  // a taken stick: its entry is empty
    list[5] = nullptr;
    Step();
    std::set<int> seen;
    Random random(3);
    for (int i = 0; i < 5000; ++i) {
        const int index = GamePage::DrawPushIndex(list, random);
        ASSERT_GE(index, 4);
        ASSERT_LE(index, 44);
        ASSERT_NE(index % 3, 0);
        ASSERT_NE(index, 4);
        ASSERT_NE(index, 5);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 26u) << "every other allowed position comes up (28 less the two emptied)";

    // Nothing allowed: a short list, or every allowed entry emptied. No hang, no pick.
    std::vector<Ref<GameObject>> shortList(list.begin(), list.begin() + 7);
    EXPECT_EQ(GamePage::DrawPushIndex(shortList, random), -1);
    for (int i = 3; i < 45; ++i)
        if (i % 3 != 0) list[static_cast<std::size_t>(i)] = nullptr;
    EXPECT_EQ(GamePage::DrawPushIndex(list, random), -1);
}

// A page at "Canvas/GamePage" and one stick, without physics: the press rules alone.
class StickPressTest : public WorldTest {
protected:
    void SetUp() override {
        LLEvent::Reset();
        auto& canvas = world().CreateObject("Canvas");
        page = &world().CreateObject("GamePage", &canvas).AddComponent<GamePage>();
        auto& stickObject = world().CreateObject("Stick");
        stickObject.AddComponent<MeshRenderer>().material.color = {0.5f, 0.4f, 0.3f, 1};
        stick = &stickObject.AddComponent<StickBehaviour>();
        world().Begin();
        LLEvent::On("game.stickTouched", [this] { ++touches; });
        Step();
    }
    void TearDown() override { LLEvent::Reset(); }

    GamePage* page = nullptr;
    StickBehaviour* stick = nullptr;
    int touches = 0;
};

TEST_F(StickPressTest, RefusedPressesChangeNothing) {
    struct Case {
        const char* why;
        int row;
        const char* turn;
    } cases[] = {{"top row", 15, ""}, {"bottom row", 0, ""}, {"computer's turn", 5, "AI"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        stick->row = c.row;
        // A "pva" page hands the turn on from none to "PLAYER", then to the computer.
        page->mode = "pva";
        while (page->CurrentTurn() != c.turn) page->SwitchTurn();
        stick->OnPointerDown();
        EXPECT_FALSE(stick->Touched);
        EXPECT_FALSE(stick->_focused);
        EXPECT_EQ(touches, 0);
        EXPECT_EQ(stick->CurrentColor(), (Color{0.5f, 0.4f, 0.3f, 1}));
    }
}

TEST_F(StickPressTest, AComputerWithNoStickToPushPassesTheTurnBack) {
    GameObject& tower = world().CreateObject("TowerRoot");
    world().CreateObject("Tower", &tower).AddComponent<Tower>().Sticks.emplace_back(stick->gameObject());
    page->Tower = tower;
    page->mode = "pva";
    while (page->CurrentTurn() != "AI") page->SwitchTurn();
    Step(60);  // past the computer's moment of thought
    EXPECT_EQ(page->CurrentTurn(), "PLAYER") << "the player is not left waiting for ever";
}

TEST_F(StickPressTest, AcceptedPressTakesFollowsAndReleases) {
    stick->row = 5;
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
