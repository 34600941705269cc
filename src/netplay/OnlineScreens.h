#pragma once
// Which online page shows: the online page or the code page as the player opened them, the
// waiting page while a room is being found or waits for its second player, and on the classic
// page in an online game its top band, the popup at a game's end and the one of a connection
// lost. It keeps the classic page's own RESTART and turn line out of an online game.
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"

namespace st {

class GamePage;
class OnlinePlay;

class OnlineScreens : public ComponentT<OnlineScreens> {
public:
    enum class Page { None, Menu, Join };

    // Set in the scene.
    Ref<OnlinePlay> Play;
    Ref<GameObject> HomePage;
    Ref<GamePage> Game;
    Ref<GameObject> Menu, Join, Waiting;        // under the canvas
    Ref<GameObject> Hud, OverPopup, LostPopup;  // on the classic page
    Ref<GameObject> GameRestart;                // the classic page's RESTART

    /// ONLINE on the home page.
    void OpenMenu();
    /// JOIN on the online page: the code page, empty.
    void OpenJoin();
    /// BACK: from the code page to the online page, from the online page home.
    void Back();
    void QuickMatch();
    void CreateRoom();

    Page Opened() const { return open_; }
    /// Whether the classic page shows an online game.
    bool InGame() const;

    void Update() override;

private:
    void Searching(const char* what);

    Page open_ = Page::None;
    bool restartHidden_ = false;
};

}  // namespace st
