#pragma once
// The classic tower game's page: starts games in "solo", "pvp" or "pva" and plays them in the
// scene. The rules are the match's (ClassicMatch): the page plays the moves its seats yield, tells
// the match what the scene does (a stick gone, a stick put on top landing) and draws what the
// match says, and paces interstitial advertisements between games.
#include <functional>
#include <optional>
#include <string>

#include "classic/ComputerSeat.h"
#include "classic/LocalSeat.h"
#include "core/IGamePage.h"
#include "feedback/BestScore.h"
#include "match/ClassicMatch.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Routine.h"
#include "ui/UiElements.h"

namespace st {

class ARCamera;
class AdService;
class CameraShake;
class ScorePopups;
class IGameOverPopup;
class StickBehaviour;

class GamePage : public ComponentT<GamePage>, public IGamePage {
public:
    static constexpr int kFallBuzzMs = 120;  // the tower falling, on a device that vibrates

    // Set in the scene.
    Ref<GameObject> HomePage;
    Ref<GameObject> TowerPrefab;
    Ref<st::ARCamera> ARCamera;
    Ref<GameObject> RecenterButton;
    Ref<GameObject> ARSwitchButton;
    Ref<GameObject> ARPopup;
    Ref<GameObject> StickPrefab;
    /// The match's top row, kept here for the sticks and views that read it.
    int TopRow = ClassicMatch::kStartRows - 1;
    Ref<GameObject> Tower;
    Ref<Text> ScoreText;
    Ref<Text> TurnText;
    /// A component offering the game-over popup.
    Ref<Component> GameOverPopup;
    Ref<GameObject> FinalPopup;
    Ref<Text> FinalPopupText;
    std::string mode = "solo";
    Ref<GameObject> ScoreObject;
    Ref<GameObject> TurnObject;
    Ref<GameObject> HomeButton;
    /// A component offering the ad service.
    Ref<Component> AdManager;
    /// "+1" from each stick scored in "solo"; none shows nothing.
    Ref<st::ScorePopups> ScorePopups;
    /// Shaken when the tower falls; none shakes nothing.
    Ref<CameraShake> Shake;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void NewGame(const std::string& newMode);
    /// Another seat than this screen's is to play (the computer, a peer): presses on sticks are
    /// turned down.
    bool TouchIsBlocked() const { return touchHeld_ || match_.SeatToPlay() != SeatKind::Local; }
    /// Turns presses on sticks down whoever's turn it is (the tower being set to a peer's poses).
    void HoldTouches(bool held) { touchHeld_ = held; }
    void Restart();
    void Clean();
    void Recenter();
    void SwitchAR();
    void HideARPopup();
    void SwitchTurn();
    void PlaceNewStick();
    void GameOver();

    // The game-page interface.
    void StartGame(const std::string& newMode) override { NewGame(newMode); }
    void CleanUp() override { Clean(); }
    const std::string& Mode() const override { return mode; }
    bool IsGameOver() const override { return match_.Over(); }
    int Score() const override { return match_.Score(); }
    int LiveSticks() const override;
    int LiveBodies() const override;
    std::optional<Pacing> AdPacing() const override { return Pacing{_pubCount, _gameCount}; }
    void CarryOn(Pacing pacing, bool pacedAlready) override;
    /// The current tower from the table to its top row: the view draws back as it grows.
    std::optional<GrowingTower> ViewTower() const override;

    /// Whose turn it is: "PLAYER1", "PLAYER2", "PLAYER", "AI", or empty in "solo".
    const std::string& CurrentTurn() const { return TurnLabel(match_.Seats(), match_.SideToPlay()); }
    /// The current tower's list of sticks, or nullptr before the first game.
    class Tower* TowerList() const;
    /// The transform the tower's sticks hang from; it stands at the tower's origin, unturned, so
    /// moves give points in its frame. Nullptr before the first game.
    Transform* TowerFrame() const;
    /// The position of `stick` in the current tower's list, or -1.
    int IndexOf(const StickBehaviour& stick) const;

    const ClassicMatch& Match() const { return match_; }
    /// From the next game on, a peer plays `side` of two-sided games, its moves coming in through
    /// Play; none gives both sides back to the mode's seats.
    void SetPeerSide(std::optional<int> side) { peerSide_ = side; }
    /// Plays `move` for `side` if the match takes it and its stick is still in the tower: a take
    /// marks the stick taken, a drag puts it at the move's point. Says why not otherwise.
    Refusal Play(int side, const Move& move);
    /// A drag of `stick` to the world point `to`, as a move gives it.
    Move DragTo(int stick, Vec3 to) const;
    /// Hears every move played, after the scene has it (to record or send it); none hears nothing.
    std::function<void(int side, const Move& move)> OnMovePlayed;

    /// An online game ("online"): a peer plays `peerSide`, `firstSide` plays first. In it the
    /// peer's side is the peer's to judge: a stick falling in its turn ends nothing here, and its
    /// turn passes only with EndPeerTurn; a game over shows no popup of this page's.
    void NewPeerGame(int peerSide, int firstSide);
    /// Hears the end of each turn of an online game as this scene plays it: the stick put on top
    /// landed (`fell` false), or the tower fell in this screen's turn.
    std::function<void(int side, bool fell)> OnTurnEnded;
    /// The peer's turn is over as it played it: its stick `taken` (an index in the tower's list)
    /// is out and one stands on top; what this scene has not done of that yet is done now. The
    /// turn then passes to this screen.
    void EndPeerTurn(int taken);
    /// The online game ended by the server's word: over now, if it was not.
    void EndPeerGame();

    // This screen's input on a stick, played for the side whose local seat it is.
    bool TakeFromScreen(StickBehaviour& stick);
    void DragFromScreen(StickBehaviour& stick, Vec2 axes);
    void ReleaseFromScreen(StickBehaviour& stick);

private:
    void OnStickTouched();
    void OnStickDestroyed(StickBehaviour* stick);
    void ShowGameOver();
    Seat* SeatOf(int side);
    int ScreenSide() const;
    AdService* Ads() const;
    IGameOverPopup* Popup() const;

    ClassicMatch match_;
    LocalSeat locals_[2];
    ComputerSeat computer_;
    std::optional<int> peerSide_;
    int firstSide_ = 0;
    bool online_ = false;
    bool peerLanded_ = false;  // the peer's stick put on top landed here; its turn waits for its word
    bool touchHeld_ = false;
    Ref<GameObject> newest_;  // the last stick put on top
    int _pubCount = 2;
    int _gameCount = 0;
    bool pacedAlready_ = false;  // by the page that handed this game's start over
    BestScore best_;
};

}  // namespace st
