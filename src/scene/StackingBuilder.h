#pragma once
// The stacking games' pages under the canvas, with their stack and stick templates: the stack
// tower with its retry offer, and the infinite tower with its own game-over popup.
#include "runtime/GameObject.h"

namespace st {

class World;
class HomePage;
class Component;
class StackTowerGamePage;
class InfiniteTowerGamePage;

struct StackingPages {
    StackTowerGamePage* stack = nullptr;
    InfiniteTowerGamePage* infinite = nullptr;
};

/// `ads` is the component offering the ad service; the shared game-over popup is wired after.
StackingPages BuildStackingPages(World& world, GameObject& canvas, HomePage& home, Component* ads);

}  // namespace st
