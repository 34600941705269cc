// How the view frames the games' towers at window shapes from a tall phone to a wide screen: the
// classic tower drawn where it is picked and at the same share of the height in portrait and
// landscape, and the infinite tower's top in the upper half while it is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "MainSceneRuntime.h"
#include "app/StackingBot.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "menus/HomePage.h"
#include "render/Mat4.h"
#include "runtime/Camera.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

struct Size {
    const char* name;
    Vec2 pixels;
};

const Size kSizes[] = {{"Phone360x640", {360, 640}},         {"Portrait540x960", {540, 960}},
                       {"Portrait1080x1920", {1080, 1920}},  {"Landscape1280x720", {1280, 720}},
                       {"Landscape2560x1440", {2560, 1440}}, {"PagePhone390x844At2x", {780, 1688}}};

class ViewFramingTest : public ::testing::Test {
protected:
    ViewFramingTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 3) {
        LLEvent::Reset();
        LoadMainScene(runtime);
    }
    ~ViewFramingTest() override { LLEvent::Reset(); }
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    World& world() { return runtime.world(); }

    Runtime runtime;
};

// The share of the screen's height that the tower's sticks span, as drawn; each corner drawn
// within a pixel of where picking puts it.
float DrawnShare(const World& world, Vec2 screen) {
    const Camera& camera = *world.MainCamera();
    const Mat4 drawn = CameraViewProjection(camera, screen.x, screen.y);
    const GamePage& page = *world.Find("Canvas/GamePage")->GetComponent<GamePage>();
    float low = 1e9f, high = -1e9f;
    for (const auto& entry : page.TowerList()->Sticks)
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    const Vec3 corner = entry->transform().TransformPoint({x, y, z});
                    const Vec3 picked = camera.WorldToScreenPoint(corner, screen);
                    const Vec3 ndc = drawn.Project(corner);
                    EXPECT_NEAR((ndc.x + 1) / 2 * screen.x, picked.x, 1.0f) << "drawn where it is picked";
                    EXPECT_NEAR((ndc.y + 1) / 2 * screen.y, picked.y, 1.0f);
                    low = std::min(low, picked.y);
                    high = std::max(high, picked.y);
                }
    return (high - low) / screen.y;
}

TEST_F(ViewFramingTest, TheClassicTowerTakesTheSameShareOfTheHeightAtEveryShape) {
    world().Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("solo");
    Frame();
    const float portrait = DrawnShare(world(), {540, 960});
    EXPECT_GT(portrait, 0.45f) << "the tower fills half the height";
    for (const Size& size : kSizes) {
        runtime.input().SetScreenSize(size.pixels);
        EXPECT_NEAR(DrawnShare(world(), size.pixels), portrait, 0.01f) << size.name;
    }
}

TEST_F(ViewFramingTest, TheInfiniteTowersTopStaysInTheUpperHalfWhilePlayed) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        runtime.input().SetScreenSize(size.pixels);
        auto& page = *world().Find("Canvas/InfiniteTowerGamePage")->GetComponent<InfiniteTowerGamePage>();
        page.Open();
        StackingBot bot({1, 7});
        float lowest = 1, highest = 0;
        for (int frame = 0; frame < 60 * 30 && !page.IsGameOver(); ++frame) {
            runtime.input().BeginFrame();
            bot.Feed(world(), runtime.input());
            runtime.Frame(1.0f / 60.0f);
            if (frame < 60 * 3) continue;  // the view settles on the first rows
            const float rowHeight = InfiniteTowerGamePage::PlacementFor(page._topRowIndex, 0).position.y;
            const Vec3 row = page._stack->transform().TransformPoint({0, rowHeight, 0});
            const float at = world().MainCamera()->WorldToScreenPoint(row, size.pixels).y / size.pixels.y;
            lowest = std::min(lowest, at);
            highest = std::max(highest, at);
        }
        EXPECT_GE(page._topRowIndex, 5) << "the stack grew while it was watched";
        EXPECT_GT(lowest, 0.55f) << "the row being filled shows above the middle";
        EXPECT_LT(highest, 0.85f) << "and below the top of the screen";
        page.GoHome();
        Frame();
    }
}

}  // namespace
}  // namespace st::test
