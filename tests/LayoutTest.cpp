// The classic page's controls never cover the tower or a stick a player can take, at window
// sizes of several shapes, however tall the tower grows, and a new game's tower stands where the
// first one did, seen from where the first one was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "MainSceneRuntime.h"
#include "TallTower.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "menus/HomePage.h"
#include "runtime/Camera.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiEventSystem.h"

namespace st::test {
namespace {

struct Size {
    const char* name;
    Vec2 pixels;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }

class LayoutTest : public ::testing::TestWithParam<Size> {
protected:
    // The screen size is set after the scene is loaded and before the first frame, so that frame
    // already runs at the size under test.
    LayoutTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 3) {
        LLEvent::Reset();
        LoadMainScene(runtime);
        runtime.input().SetScreenSize(GetParam().pixels);
        Frame();
    }
    ~LayoutTest() override { LLEvent::Reset(); }
    // One frame at 60 per second. The input's own frame is begun first, as there is no pointer
    // event to feed in between.
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    World& world() { return runtime.world(); }

    Runtime runtime;
};

// Projects the eight corners of the stick's unit cube, scaled and turned by its transform, and
// returns the box around them. A tilted stick fills less than its box, so the overlap check is on
// the strict side.
Rect ScreenBox(const Camera& camera, const GameObject& stick, Vec2 screen) {
    // Starting values far outside any screen, so the first corner replaces all four.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const Vec3 p = camera.WorldToScreenPoint(stick.transform().TransformPoint({x, y, z}), screen);
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: one from 0 to 10
// and one starting at 10 are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(LayoutTest, ControlsLeaveTheTowerAndItsSticksFree) {
    const Vec2 screen = GetParam().pixels;
    auto& ui = *dynamic_cast<UiEventSystem*>(world().Ui());
    const auto check = [&](const GamePage& page, int rows) {
        const Camera& camera = *world().MainCamera();
        const auto buttons = ShownButtons(world());
        ASSERT_GE(buttons.size(), 3u) << "the page's controls are shown";
        int sticks = 0;
        for (const auto& entry : page.TowerList()->Sticks) {
            const GameObject* stick = entry.Get();
            if (!stick) continue;
            ++sticks;
            const Rect box = ScreenBox(camera, *stick, screen);
            EXPECT_GE(box.x, 0) << "the tower fits the width";
            EXPECT_LE(box.x + box.width, screen.x);
            EXPECT_GE(box.y, 0) << "and the height";
            EXPECT_LE(box.y + box.height, screen.y);
            for (const Button* b : buttons) {
                const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenRect();
                EXPECT_FALSE(Overlap(box, r)) << b->gameObject().Name() << " covers a stick";
            }
            const Vec3 centre = camera.WorldToScreenPoint(stick->transform().Position(), screen);
            EXPECT_EQ(ui.ButtonAt({centre.x, centre.y}), nullptr) << "a press on a stick goes to the stick";
        }
        EXPECT_EQ(sticks, rows * 3);
    };
    // From the page's first frame, before its components have started: a press may come then.
    world().Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("solo");
    GamePage& page = *world().Find("Canvas/GamePage")->GetComponent<GamePage>();
    {
        SCOPED_TRACE("the first frame");
        check(page, 16);
    }
    Frame();
    const Vec3 cameraAtStart = world().MainCamera()->transform().Position();
    const Vec3 towerAtStart = page.Tower->transform().Position();
    for (int rows : {23, 30, 45, 60}) {  // as long games grow it
        GrowTower(runtime, page, rows);
        ASSERT_EQ(page.TopRow, rows - 1);
        SCOPED_TRACE(::testing::Message() << rows << " rows");
        check(page, rows);
    }
    page.Restart();
    EXPECT_LT(Distance(world().MainCamera()->transform().Position(), cameraAtStart), 1e-3f)
        << "a new game's view is back where the first one's began";
    EXPECT_LT(Distance(page.Tower->transform().Position(), towerAtStart), 1e-3f) << "and its tower on the table";
    world().timeScale = 1;
    Frame();
    SCOPED_TRACE("a new game");
    check(page, 16);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(Size{"Phone360x640", {360, 640}}, Size{"Portrait540x960", {540, 960}},
                                           Size{"Portrait1080x1920", {1080, 1920}},
                                           Size{"Landscape1280x720", {1280, 720}},
                                           Size{"Landscape2560x1440", {2560, 1440}},
                                           Size{"PagePhone390x844At2x", {780, 1688}}, Size{"Narrow400x960", {400, 960}},
                                           Size{"Squarish800x900", {800, 900}}));

}  // namespace
}  // namespace st::test
