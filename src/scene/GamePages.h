#pragma once
// The pages the scene builds, and the controls a player presses on them, by type: filed in the
// world by the scene's builders for what drives or watches the game from outside the scene (the
// built-in players, the run's observer, the page probe). Each handle reads as none where the
// scene built no such thing or it is gone.
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

class Button;
class GameOverPopup;
class GamePage;
class HomePage;
class IGamePage;
class InfiniteTowerGamePage;
class OnlinePlay;
class ShopPage;
class StackTowerGamePage;

struct GamePages {
    Ref<HomePage> home;
    Ref<GamePage> classic;
    Ref<StackTowerGamePage> stack;
    Ref<InfiniteTowerGamePage> infinite;
    Ref<GameOverPopup> gameOver;  // the shared one, of the classic solo game and the stack tower
    Ref<ShopPage> shop;
    Ref<GameObject> adCard;  // a full-screen advertisement, over every page
    Ref<GameObject> promo;   // the cross-promotion, while it shows
    Ref<OnlinePlay> online;  // the online play, with its pages

    struct Controls {
        Ref<Button> gameOverRestart, gameOverBonus;
        Ref<Button> classicFinalRestart;  // the winner's popup of a game of two
        Ref<Button> stackTapArea, stackRetry;
        Ref<Button> infiniteTapArea, infiniteRestart;
        Ref<GameObject> infiniteGameOver;  // that page's own popup
        Ref<Button> shopFreeGems;
        // Online: the online page's, the code page's JOIN, the waiting page's CANCEL, and the
        // popups' of a game over (REMATCH, HOME) and of a connection lost (HOME).
        Ref<Button> onlineQuick, onlineCreate, onlineJoin, onlineCodeJoin, onlineCancel;
        Ref<Button> onlineRematch, onlineHome, onlineLostHome;
    } controls;

    /// The pages of the three games, as the interface they share.
    std::vector<IGamePage*> Games() const;

    /// The world's, or null in a world built without the scene.
    static const GamePages* Of(const World& world) { return world.FindRegistry<GamePages>(); }
    /// For the scene's builders.
    static GamePages& Fill(World& world) { return world.Registry<GamePages>(); }
};

}  // namespace st
