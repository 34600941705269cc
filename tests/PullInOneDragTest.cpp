// Every stick a player may take comes out of the classic tower in one straight drag that stays
// inside the window: the built-in player's press and drag, played through the game's input, at
// window shapes from a small phone to a wide screen and towers grown long into a game.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MainSceneRuntime.h"
#include "TallTower.h"
#include "app/StickAim.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "menus/HomePage.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/ClassicBuilder.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// Builds a classic tower of a given height at a given window size, then pulls its sticks one by
// one with a press in one frame and a move and release in the next. The fixture loads the scene
// and starts a solo game, and the test body grows the tower, aims, drags and measures. Sticks
// share one live tower, so each is put back before the next is tried.
struct Case {
    std::string name;
    Vec2 screen;
    int rows;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would print the raw bytes of the parameter.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PullInOneDragTest : public ::testing::TestWithParam<Case> {
protected:
    // The window size is set before the first frame, so no frame runs at another size. One frame
    // passes before the new game starts and another before the test body looks at the page.
    PullInOneDragTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 7) {
        LLEvent::Reset();
        LoadMainScene(runtime);
        runtime.input().SetScreenSize(GetParam().screen);
        Frame();
        world().Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("solo");
        Frame();
    }
    ~PullInOneDragTest() override { LLEvent::Reset(); }
    World& world() { return runtime.world(); }
    GamePage& Page() { return *world().Find("Canvas/GamePage")->GetComponent<GamePage>(); }
    // Input is fed between BeginFrame and the step, so it belongs to the frame about to run.
    template <class Feed>
    void Frame(Feed feed) {
        runtime.input().BeginFrame();
        feed(runtime.input());
        runtime.Frame(1.0f / 60.0f);
    }
    void Frame() {
        Frame([](Input&) {});
    }

    Runtime runtime;
};

TEST_P(PullInOneDragTest, EveryStickAPlayerMayTakeComesOutInOneStrokeInsideTheWindow) {
    const Vec2 screen = GetParam().screen;
    GamePage& page = Page();
    GrowTower(runtime, page, GetParam().rows);
    ASSERT_EQ(page.TopRow, GetParam().rows - 1);
    const Transform& tower = page.Tower->transform();
    int pulled = 0;
    for (const Ref<GameObject>& entry : page.TowerList()->Sticks) {
        GameObject& stick = *entry;
        const auto& behaviour = *stick.GetComponent<StickBehaviour>();
        if (behaviour.row == 0 || behaviour.row == page.TopRow) continue;
        SCOPED_TRACE(::testing::Message() << "row " << behaviour.row << " at "
                                          << tower.InverseTransformPoint(stick.transform().Position()).x);
        const std::optional<StickAim> aim = AimAtStick(world(), tower, stick);
        ASSERT_TRUE(aim) << "a point of the stick can be pressed";
        // The aim gives pixels for one unit of pull, so scaling it by the full pull gives the
        // release point.
        const Vec2 end = aim->press + aim->pixelsPerUnit * kFullPull;
        EXPECT_GE(end.x, 0);
        EXPECT_LE(end.x, screen.x);
        EXPECT_GE(end.y, 0);
        EXPECT_LE(end.y, screen.y);

        const Vec3 from = stick.transform().Position();
        const Vec3 axis = tower.Rotation().Inverse() * stick.transform().Right();
        Frame([&](Input& in) { in.PointerDown(aim->press); });
        ASSERT_TRUE(behaviour._focused) << "the press took the stick";
        Frame([&](Input& in) {
            in.PointerMove(end);
            in.PointerUp(end);
        });
        // Move and axis are both turned into the tower's axes. Their dot product is the signed
        // distance along the stick, and fabs accepts a pull out of either end.
        const Vec3 moved = tower.Rotation().Inverse() * (stick.transform().Position() - from);
        const float along = std::fabs(Dot(moved, axis));
        EXPECT_GE(along, classic_layout::kStickLength) << "pulled its whole length, clear of the rows it lay between";
        EXPECT_LT((moved - axis * Dot(moved, axis)).Length(), 0.01f) << "along its length";
        pulled += along >= classic_layout::kStickLength;
        stick.transform().SetPosition(from);  // back in, for the next stroke
    }
    // Guards against a loop that skipped too much: 16 rows give TopRow 15, so rows 1 to 14 must
    // yield 14 * 3 = 42 pulls.
    EXPECT_EQ(pulled, (page.TopRow - 1) * 3);
}

std::vector<Case> Cases() {
    const std::pair<const char*, Vec2> sizes[] = {
        {"Phone360x640", {360, 640}},         {"Portrait540x960", {540, 960}},
        {"Portrait1080x1920", {1080, 1920}},  {"Landscape1280x720", {1280, 720}},
        {"Landscape2560x1440", {2560, 1440}}, {"PagePhone390x844At2x", {780, 1688}}};
    std::vector<Case> cases;
    for (const auto& [name, size] : sizes)
        for (int rows : {16, 30, 45}) cases.push_back({std::string(name) + "Rows" + std::to_string(rows), size, rows});
    return cases;
}

// Test names must be unique and hold no spaces or punctuation, hence joined names such as
// Phone360x640Rows16.
INSTANTIATE_TEST_SUITE_P(SizesAndHeights, PullInOneDragTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace st::test
