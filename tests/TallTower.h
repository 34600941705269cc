#pragma once
// A classic game in the real scene whose tower has grown to a given number of rows, as a long
// game grows it, with the view settled on it. Physics is paused (world time stands still), so the
// sticks stay exactly where they were put; the view eases in real time and so still settles.
#include "camera/OrbitView.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"

namespace st::test {

/// Puts sticks on top until the tower has `rows` rows, then runs frames until the view stops moving.
inline void GrowTower(Runtime& runtime, GamePage& page, int rows) {
    World& world = runtime.world();
    world.timeScale = 0;
    while (page.TopRow + 1 < rows || page.TowerList()->Sticks.size() < static_cast<std::size_t>(rows) * 3)
        page.PlaceNewStick();
    const OrbitView* view = world.Find("ARCamera")->GetComponent<OrbitView>();
    for (int i = 0; i < 60 * 20; ++i) {
        const float before[2] = {view->Pullback, view->Rise};
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
        if (before[0] == view->Pullback && before[1] == view->Rise) break;
    }
}

}  // namespace st::test
