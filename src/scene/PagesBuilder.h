#pragma once
// The pages under the canvas: home, classic game page with its popups, the game-over popup and
// the shop's object. Each builder returns what the others wire to.
#include "runtime/GameObject.h"

namespace st {

class World;
class GamePage;
class HomePage;
class GameOverPopup;
class ARCamera;
class Component;

struct PageRefs {
    GameObject* canvas = nullptr;
    HomePage* home = nullptr;
    GamePage* game = nullptr;
    GameOverPopup* popup = nullptr;
    GameObject* shop = nullptr;
    /// The pages of the games that grow upward, for the view to follow.
    Component* stack = nullptr;
    Component* infinite = nullptr;
};

/// Builds every page; `ads` is the component offering the ad service.
PageRefs BuildPages(World& world, GameObject& towerTemplate, GameObject& stickTemplate, ARCamera* arCamera,
                    Component* ads);

}  // namespace st
