/*
 * Works out which online page, band or popup is visible from the page the player opened, kept in
 * open_, and the stage in Play's view. The button handlers change open_ or ask Play for a room,
 * then call Update, which decides the visibility afresh, so a press shows at once. A change of
 * stage shows at the next Update. Without Play, Update changes nothing.
 */
#include "netplay/OnlineScreens.h"

#include "classic/GamePage.h"
#include "netplay/JoinCodePage.h"
#include "netplay/OnlinePlay.h"
#include "netplay/OnlineWaitingPage.h"

namespace st {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

bool IsSearching(OnlineStage stage) { return stage == OnlineStage::Searching || stage == OnlineStage::Waiting; }

}  // namespace

void OnlineScreens::OpenMenu() {
    open_ = Page::Menu;
    // Hidden before Update, which would otherwise find home still showing and put open_ back to
    // None.
    Show(HomePage, false);
    Update();
}

void OnlineScreens::OpenJoin() {
    open_ = Page::Join;
    if (Join)
        if (auto* page = Join->GetComponent<JoinCodePage>()) page->Clear();
    Update();
}

void OnlineScreens::Back() {
    if (open_ == Page::Join) {
        open_ = Page::Menu;
    } else {
        open_ = Page::None;
        Show(HomePage, true);
    }
    Update();
}

void OnlineScreens::Searching(const char* what) {
    if (Waiting)
        if (auto* page = Waiting->GetComponent<OnlineWaitingPage>()) page->Searching(what);
}

void OnlineScreens::QuickMatch() {
    if (!Play) return;
    Play->QuickMatch();
    Searching(OnlineWaitingPage::kFinding);
    Update();
}

void OnlineScreens::CreateRoom() {
    if (!Play) return;
    Play->CreateRoom();
    Searching(OnlineWaitingPage::kMaking);
    Update();
}

bool OnlineScreens::InGame() const {
    if (!Play || !Game || !Game->gameObject().ActiveSelf() || Game->mode != "online") return false;
    const OnlineStage stage = Play->View().stage;
    // Lost and Failed count as in game because their popup needs it: without them Update would
    // hide it.
    return stage == OnlineStage::Playing || stage == OnlineStage::Over || stage == OnlineStage::Lost ||
           stage == OnlineStage::Failed;
}

void OnlineScreens::Update() {
    if (!Play) return;
    const OnlineStage stage = Play->View().stage;
    const bool searching = IsSearching(stage);
    const bool homeShown = HomePage && HomePage->ActiveSelf();
    // A search started from anywhere (a built-in player starts one from home) shows its page,
    // and CANCEL then comes back to the online page.
    if (searching) {
        Show(HomePage, false);
        if (open_ == Page::None) open_ = Page::Menu;
    } else if (homeShown) {
        // Home showing means no online page is open, however the player came back to it.
        open_ = Page::None;
    }
    const bool inGame = InGame();
    const bool onPage = !inGame && !searching;
    Show(Menu, onPage && open_ == Page::Menu);
    Show(Join, onPage && open_ == Page::Join);
    Show(Waiting, searching && !inGame);
    Show(Hud, inGame);
    Show(OverPopup, inGame && stage == OnlineStage::Over);
    Show(LostPopup, inGame && (stage == OnlineStage::Lost || stage == OnlineStage::Failed));

    // The room decides when a game starts again, and the turn is the band's to say.
    const bool online = Game && Game->mode == "online";
    // Acts only when the mode changes, so whatever else shows or hides the button in between is
    // not overruled on every Update.
    if (online != restartHidden_) {
        Show(GameRestart, !online);
        restartHidden_ = online;
    }
    if (inGame && Game->TurnObject) Game->TurnObject->SetActive(false);
}

}  // namespace st
