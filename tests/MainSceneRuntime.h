#pragma once
// The scene "mainscene" loaded into a runtime with the systems the game gives its worlds (Bullet
// physics and the UI event system), for tests that play the game in process.
#include <memory>

#include "physics/BulletPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/MainScene.h"
#include "ui/UiEventSystem.h"

namespace st::test {

inline void LoadMainScene(Runtime& runtime) {
    runtime.SetWorldSetup([](World& w) {
        w.SetPhysics(std::make_unique<BulletPhysics>(w));
        w.SetUi(std::make_unique<UiEventSystem>(w));
    });
    RegisterMainScene({});
    runtime.LoadScene(kMainScene);
}

}  // namespace st::test
