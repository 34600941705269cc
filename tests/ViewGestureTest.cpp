// The touch gestures on the classic page, in the real scene: each changes the view, none moves
// the tower, its sticks stay pickable, and a restart after any of them gives a standing tower.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "MainSceneRuntime.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "menus/HomePage.h"
#include "runtime/Camera.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/ClassicBuilder.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// One gesture, as fingers give it: `fingers` touches, the first one below the second, each
// moving by `step` per frame for 30 frames; in a pinch the second finger moves the other way,
// so a positive step brings the fingers together and a negative one spreads them.
struct Gesture {
    const char* name;
    int fingers;
    Vec2 step;
    bool pinch;
};
void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

class ViewGestureTest : public ::testing::TestWithParam<Gesture> {
protected:
    ViewGestureTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 5) {
        LLEvent::Reset();
        LoadMainScene(runtime);
        Frame();
        world().Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("solo");
        Frames(90);  // the tower settles
    }
    ~ViewGestureTest() override { LLEvent::Reset(); }

    World& world() { return runtime.world(); }
    GamePage& Page() { return *world().Find("Canvas/GamePage")->GetComponent<GamePage>(); }
    void Frame(const std::function<void(Input&)>& feed = {}) {
        runtime.input().BeginFrame();
        if (feed) feed(runtime.input());
        runtime.Frame(1.0f / 60.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    /// Fingers down on the table's empty left side, moving, then up.
    void Play(const Gesture& g) {
        const Vec2 start[2] = {{60, 300}, {60, 700}};
        Vec2 at[2] = {start[0], start[1]};
        auto touches = [&](TouchPhase phase, Vec2 step) {
            std::vector<Touch> out;
            for (int f = 0; f < g.fingers; ++f) {
                const Vec2 d = f == 1 && g.pinch ? step * -1.0f : step;
                at[f] = at[f] + d;
                out.push_back({f, at[f], d, phase});
            }
            return out;
        };
        Frame([&](Input& in) {
            in.PointerDown(at[0]);
            in.SetTouches(touches(TouchPhase::Began, {}));
        });
        for (int i = 0; i < 30; ++i)
            Frame([&](Input& in) {
                in.SetTouches(touches(TouchPhase::Moved, g.step));
                in.PointerMove(at[0]);
            });
        Frame([&](Input& in) {
            in.SetTouches(touches(TouchPhase::Ended, {}));
            in.PointerUp(at[0]);
        });
    }

    Runtime runtime;
};

/// The tower's height on screen, in pixels: what a zoom changes.
float ScreenHeight(const Camera& camera, const Transform& tower, Vec2 screen) {
    const float top = camera.WorldToScreenPoint(tower.TransformPoint({0, classic_layout::RowHeight(15), 0}), screen).y;
    const float base = camera.WorldToScreenPoint(tower.TransformPoint({0, classic_layout::RowHeight(0), 0}), screen).y;
    return top - base;
}

TEST_P(ViewGestureTest, ChangesTheViewAndLeavesTheGamePlayable) {
    const Gesture& g = GetParam();
    const Vec2 screen = world().ScreenSize();
    const Camera& camera = *world().MainCamera();
    const Transform& tower = Page().Tower->transform();
    const Vec3 cameraBefore = camera.transform().Position();
    const float heightBefore = ScreenHeight(camera, tower, screen);
    std::vector<Vec3> sticksBefore;
    for (auto& s : Page().TowerList()->Sticks) sticksBefore.push_back(s->transform().Position());

    Play(g);
    EXPECT_GT(Distance(camera.transform().Position(), cameraBefore), 0.05f) << "the view changed";
    for (std::size_t i = 0; i < sticksBefore.size(); ++i)
        EXPECT_LT(Distance(Page().TowerList()->Sticks[i]->transform().Position(), sticksBefore[i]), 0.01f)
            << "stick " << i << " stays where it stood";
    if (g.pinch) {
        const float heightAfter = ScreenHeight(camera, tower, screen);
        if (g.step.y < 0)
            EXPECT_GT(heightAfter, heightBefore * 1.2f) << "spreading the fingers brings the tower closer";
        else
            EXPECT_LT(heightAfter, heightBefore / 1.2f) << "pinching sends it away";
    }
    // Every stick a player may take is still on screen and picked where it is drawn.
    int pickable = 0;
    for (auto& s : Page().TowerList()->Sticks) {
        const Vec3 p = camera.WorldToScreenPoint(s->transform().Position(), screen);
        ASSERT_GT(p.z, 0);
        if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
        pickable += world().Physics()->Pick(camera.ScreenPointToRay({p.x, p.y}, screen), camera.farClip) != nullptr;
    }
    EXPECT_GT(pickable, 40) << "the tower is in sight";

    Page().Restart();
    Frames(120);
    EXPECT_FALSE(Page().IsGameOver()) << "the new tower stands";
    const float tableTop = world().Find("Table")->transform().Position().y;
    for (int slot = 0; slot < 3; ++slot) {
        const float bottom =
            Page().TowerList()->Sticks[slot]->transform().Position().y - classic_layout::kStickHeight / 2;
        EXPECT_NEAR(bottom, tableTop, 0.002f) << "row 0 rests on the table";
    }
}

// A mouse's right drag stands for a finger on the view: it holds pointer button 0 without
// picking, so that it turns the view even when it starts on a stick, and takes no stick.
TEST_F(ViewGestureTest, HoldThatPicksNothingTurnsTheViewOverAStick) {
    const Vec2 screen = world().ScreenSize();
    const Camera& camera = *world().MainCamera();
    // Whichever stick shows at the middle of row 8.
    const Vec3 on = camera.WorldToScreenPoint(Page().TowerList()->Sticks[8 * 3]->transform().Position(), screen);
    GameObject* picked = world().Physics()->Pick(camera.ScreenPointToRay({on.x, on.y}, screen), camera.farClip);
    ASSERT_NE(picked, nullptr);
    ASSERT_NE(picked->GetComponent<StickBehaviour>(), nullptr) << "the press starts on a stick";
    GameObject& stick = *picked;
    const Vec3 cameraBefore = camera.transform().Position();
    Vec2 at{on.x, on.y};
    Frame([&](Input& in) {
        in.PointerDown(at, false);
        in.SetTouches({{0, at, {}, TouchPhase::Began}});
    });
    for (int i = 0; i < 20; ++i)
        Frame([&](Input& in) {
            at = at + Vec2{10, 0};
            in.PointerMove(at);
            in.SetTouches({{0, at, {10, 0}, TouchPhase::Moved}});
        });
    Frame([&](Input& in) {
        in.SetTouches({{0, at, {}, TouchPhase::Ended}});
        in.PointerUp(at);
    });
    EXPECT_GT(Distance(camera.transform().Position(), cameraBefore), 0.05f) << "the view turned";
    EXPECT_FALSE(stick.GetComponent<StickBehaviour>()->Touched) << "no stick was taken";
}

INSTANTIATE_TEST_SUITE_P(Gestures, ViewGestureTest,
                         ::testing::Values(Gesture{"TurnRight", 1, {12, 0}, false},
                                           Gesture{"TiltFarUp", 1, {0, 30}, false},
                                           Gesture{"TiltFarDown", 1, {0, -30}, false},
                                           Gesture{"TwoFingerMove", 2, {10, 6}, false},
                                           Gesture{"Spread", 2, {0, -6}, true}, Gesture{"Pinch", 2, {0, 5}, true}));

}  // namespace
}  // namespace st::test
