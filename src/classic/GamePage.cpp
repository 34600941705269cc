/*
 * Plays the tower game in the scene: it passes moves to the match, carries out the accepted ones
 * on the sticks, and runs turns, scoring, the camera placement and the end screens. A move names
 * its stick by its index in the tower's list, so entries of sticks that go are set to null and new
 * sticks are appended. One turn runs from Play through OnStickDestroyed, which scores the stick,
 * to PlaceNewStick, whose stick calls SwitchTurn when it first touches something. NewGame replaces
 * the tower and resets the turn state. Online, the peer's turn is handed over only by EndPeerTurn,
 * whatever has landed here.
 */
#include "classic/GamePage.h"

#include <utility>

#include "camera/ARCamera.h"
#include "camera/OrbitView.h"
#include "camera/UIToggle.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/AdService.h"
#include "core/IGameOverPopup.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "core/NewGameBookkeeping.h"
#include "feedback/CameraShake.h"
#include "feedback/ScorePopups.h"
#include "physics/RigidBody.h"
#include "runtime/Debug.h"
#include "runtime/World.h"

namespace st {

namespace {

// An empty reference is passed over, so widgets that a scene leaves unset need no check by the
// callers.
void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetText(const Ref<Text>& t, std::string s) {
    if (t) t->text = std::move(s);
}
}  // namespace

// An empty reference and a component of another type both come out as null, here and in Popup.
AdService* GamePage::Ads() const { return dynamic_cast<AdService*>(AdManager.Get()); }
IGameOverPopup* GamePage::Popup() const { return dynamic_cast<IGameOverPopup*>(GameOverPopup.Get()); }

// Looked up afresh on each call, so it follows the tower that NewGame puts in. Null without a
// tower, without its child named "Tower", or without the component on that child.
Tower* GamePage::TowerList() const {
    if (!Tower) return nullptr;
    Transform* child = Tower->transform().Find("Tower");
    return child ? child->gameObject().GetComponent<class Tower>() : nullptr;
}

// The frame in which drag points are given. It falls back to the tower's root as PlaceNewStick
// does when it picks a parent, so points and sticks share one frame.
Transform* GamePage::TowerFrame() const {
    if (!Tower) return nullptr;
    Transform* child = Tower->transform().Find("Tower");
    return child ? child : &Tower->transform();
}

// Compares object identity; a stick whose entry was already set to null gives -1, as does a
// missing tower.
int GamePage::IndexOf(const StickBehaviour& stick) const {
    class Tower* list = TowerList();
    if (!list) return -1;
    for (std::size_t i = 0; i < list->Sticks.size(); ++i)
        if (list->Sticks[i].Get() == &stick.gameObject()) return static_cast<int>(i);
    return -1;
}

// The checks come before any change, so a refused move leaves match, stick and listener untouched.
Refusal GamePage::Play(int side, const Move& move) {
    Refusal why = match_.Check(side, move);
    class Tower* list = TowerList();
    GameObject* stickObject = nullptr;
    if (why == Refusal::None) {
        // A negative index becomes a huge unsigned number, fails this bound and ends as StickGone.
        if (list && static_cast<std::size_t>(move.stick) < list->Sticks.size())
            stickObject = list->Sticks[static_cast<std::size_t>(move.stick)].Get();
        if (!stickObject) why = Refusal::StickGone;
    }
    if (why != Refusal::None) return why;
    match_.Apply(side, move);
    switch (move.kind) {
        case MoveKind::Take:
            // OnStickDestroyed hands this mark to the match when the stick goes, and during a
            // peer's turn it ignores sticks without it.
            if (auto* stick = stickObject->GetComponent<StickBehaviour>()) stick->Touched = true;
            break;
        case MoveKind::Drag: {
            // Set where the stick hangs from, so the pose is exactly the one the move was made from.
            Transform& at = stickObject->transform();
            // Not null here: the stick was found through TowerList, which already needed the tower
            // and its child.
            Transform* frame = TowerFrame();
            if (at.Parent() == frame)
                at.SetLocalPosition(move.point);
            else
                at.SetPosition(frame->TransformPoint(move.point));
            break;
        }
        case MoveKind::Release: break;
    }
    // Called last, when match and scene both hold the move. Moves of either side pass here, hence
    // the side in the call.
    if (OnMovePlayed) OnMovePlayed(side, move);
    return Refusal::None;
}

// Turns a world point into the tower's frame, so the move means the same wherever the tower
// stands. Without a tower the point passes unchanged, and Play then refuses the move for want of a
// stick.
Move GamePage::DragTo(int stick, Vec3 to) const {
    Transform* frame = TowerFrame();
    return Move::Drag(stick, frame ? frame->InverseTransformPoint(to) : to);
}

int GamePage::ScreenSide() const {
    // Two seats on this screen take turns at it; against the computer the screen is the
    // player's side, whose presses the match turns down while the computer plays.
    const Seating& seats = match_.Seats();
    if (match_.SeatToPlay() == SeatKind::Local) return match_.SideToPlay();
    for (int side = 0; side < seats.sides; ++side)
        if (seats.seats[static_cast<std::size_t>(side)] == SeatKind::Local) return side;
    return match_.SideToPlay();
}

Seat* GamePage::SeatOf(int side) {
    switch (match_.Seats().seats[static_cast<std::size_t>(side)]) {
        case SeatKind::Local: return &locals_[side];
        case SeatKind::Computer: return &computer_;
        case SeatKind::Remote: return nullptr;  // its moves come in through Play
    }
    return nullptr;
}

bool GamePage::TakeFromScreen(StickBehaviour& stick) {
    const int index = IndexOf(stick);
    if (index < 0) return false;
    const int side = ScreenSide();
    if (Play(side, Move::Take(index)) != Refusal::None) return false;
    // Held only once Play has accepted the take, as the hold decides which side later drags and
    // the release count for.
    locals_[side].Hold(index);
    return true;
}

void GamePage::DragFromScreen(StickBehaviour& stick, Vec2 axes) {
    const int index = IndexOf(stick);
    Transform* frame = TowerFrame();
    if (index < 0 || !frame) return;
    // The side that took the stick keeps dragging it even if the turn has passed meanwhile; Play
    // then decides. A stick that nobody holds is tried for the screen's side.
    const int side = locals_[1].Holds(index) ? 1 : locals_[0].Holds(index) ? 0 : ScreenSide();
    Play(side, LocalSeat::Follow(index, stick.transform(), Tower->transform(), *frame, axes));
}

void GamePage::ReleaseFromScreen(StickBehaviour& stick) {
    const int index = IndexOf(stick);
    if (index < 0) return;
    for (int side = 0; side < 2; ++side)
        if (locals_[side].Holds(index)) {
            Play(side, Move::Release(index));
            // Let go even when Play refuses the release, or later drags of this stick would still
            // count for that side.
            locals_[side].LetGo();
        }
}

void GamePage::Start() {
    Show(ARPopup, false);
    Show(HomeButton, true);
    LLEvent::On("game.stickTouched", [this] { OnStickTouched(); });
    LLEvent::On("Game.StickDestroy", [this](StickBehaviour* stick) { OnStickDestroyed(stick); });
    const bool arMode = ARCamera && ARCamera->ARMode();
    if (ARSwitchButton)
        if (auto* toggle = ARSwitchButton->GetComponent<UIToggle>()) toggle->SetState(arMode);
    Show(RecenterButton, arMode);
}

// NewGame does not parent the tower to the page, so showing and hiding it with the page is done by
// hand.
void GamePage::OnEnable() { Show(Tower, true); }
void GamePage::OnDisable() { Show(Tower, false); }

void GamePage::NewGame(const std::string& newMode) {
    IGameOverPopup* popup = Popup();
    // When the start is handed over, this returns before the match and the tower are touched.
    if (newMode == "solo" && HandOverStart(world(), "solo", _pubCount, Ads(), popup && popup->HasWatchedAds())) {
        if (popup) popup->Hide();
        return;
    }
    // The last game's shake ends first: the new tower is placed by the camera.
    if (Shake) Shake->Stop();
    if (ScorePopups) ScorePopups->Clear();
    Show(HomeButton, true);
    ++_gameCount;
    LogNewGame(world(), newMode, _gameCount);
    online_ = newMode == "online";
    // No advertisement between online games: the opponent's clock would run through it.
    if (!online_ && !std::exchange(pacedAlready_, false))
        PaceInterstitial(world(), _pubCount, Ads(), popup && popup->HasWatchedAds());

    Seating seating = Seating::ForMode(newMode);
    // With peerSide_ 1, seat 1 becomes Remote: SeatOf(1) then gives null and that side's moves
    // arrive through Play.
    if (peerSide_ && seating.sides == 2) seating.seats[static_cast<std::size_t>(*peerSide_ & 1)] = SeatKind::Remote;
    match_.Start(seating, online_ ? firstSide_ : 0);
    peerLanded_ = false;
    touchHeld_ = false;
    newest_ = nullptr;
    TopRow = match_.TopRow();
    // Holds are indices into the old tower's list; one left over would match the stick of the same
    // index in the new tower.
    for (LocalSeat& seat : locals_) seat.LetGo();
    if (popup) {
        popup->Hide();
        popup->SetCurrentGameMod(newMode);
        popup->SetOnRestartCallback([this] { Restart(); });
    }
    Show(FinalPopup, false);

    if (seating.sides == 1) {
        Show(ScoreObject, true);
        Show(TurnObject, false);
        SetText(ScoreText, std::to_string(match_.Score()));
    } else if (seating.sides == 2) {
        SetText(TurnText, CurrentTurn());
        Show(ScoreObject, false);
        Show(TurnObject, true);
    }

    if (Tower) world().Destroy(*Tower);
    mode = newMode;
    best_.Begin(world().prefs(), mode);
    if (TowerPrefab) {
        GameObject& tower = world().Instantiate(*TowerPrefab);
        Tower = Ref<GameObject>(tower);
        tower.SetActive(true);
    }
    // A view tilted, panned or zoomed by the gestures comes back level first: the tower placed in
    // front of the camera then stands on the table.
    if (ARCamera)
        if (auto* view = ARCamera->gameObject().GetComponent<OrbitView>()) view->Level();
    Recenter();
    NotifyGameStarted();
}

// Call before NewGame. The flag spares one game its pacing and is then cleared; an online game
// does not reach that test, so the flag waits for the next offline one.
void GamePage::CarryOn(Pacing pacing, bool pacedAlready) {
    _pubCount = pacing.pubCount;
    _gameCount = pacing.gameCount;
    pacedAlready_ = pacedAlready;
}

void GamePage::NewPeerGame(int peerSide, int firstSide) {
    // The lowest bit keeps both values to side 0 or 1. They are set first because NewGame reads
    // them for the seating and the opening side.
    peerSide_ = peerSide & 1;
    firstSide_ = firstSide & 1;
    NewGame("online");
}

void GamePage::EndPeerTurn(int taken) {
    // Once the turn has passed to a local seat, a repeated call stops here.
    if (match_.Over() || match_.SeatToPlay() != SeatKind::Remote) return;
    class Tower* list = TowerList();
    const auto at = static_cast<std::size_t>(taken);
    if (list && taken >= 0 && at < list->Sticks.size() && list->Sticks[at]) {
        // The peer's stick is out there but not here yet: it goes now, and its successor with it.
        GameObject* stick = list->Sticks[at].Get();
        if (match_.StickGone(true, true) == ClassicMatch::Gone::Scored) {
            // Cleared before the destruction, so a notice that follows finds index -1 and tells
            // the match the stick is not listed.
            list->Sticks[at] = nullptr;
            world().Destroy(*stick);
            SetText(ScoreText, std::to_string(match_.Score()));
            PlaceNewStick();
        }
    }
    // The peer's new stick may still be falling. Its landing would end the turn that begins below,
    // so its callback is dropped; this must come after PlaceNewStick, which may just have set one.
    if (!peerLanded_ && newest_)
        if (auto* stick = newest_->GetComponent<StickBehaviour>()) stick->OnFirstCollision = nullptr;
    peerLanded_ = false;
    match_.HandOver();
    if (Seat* seat = SeatOf(match_.SideToPlay())) seat->TurnBegins(*this, match_.SideToPlay());
    SetText(TurnText, CurrentTurn());
}

void GamePage::EndPeerGame() {
    if (match_.Over()) return;
    match_.Collapse();
    ShowGameOver();
}

void GamePage::Restart() {
    LogsManager::LogEvent("Restart", AnalyticsParams{{"game_mode", mode}});
    // An online restart keeps the sides from the last NewPeerGame.
    NewGame(mode);
}

void GamePage::Clean() {
    Show(HomeButton, false);
    if (IGameOverPopup* popup = Popup()) popup->Hide();
}

void GamePage::Recenter() {
    LogsManager::LogEvent("Recenter", AnalyticsParams{{"game_mode", mode}});
    Camera* camera = world().MainCamera();
    if (!camera || !Tower) return;
    const Transform& cam = camera->transform();
    Transform& tower = Tower->transform();
    // Cleared first, or the turn below would add to that of the previous recentring. Only the
    // camera's yaw is used, so the tower stays upright: for a camera at the origin with yaw 90,
    // the offset (0, -12.65, 17.46) becomes (17.46, -12.65, 0).
    tower.SetRotation(Quat::Identity());
    tower.SetPosition(cam.Position() + Vec3{0, -12.65f, 17.46f});
    tower.RotateAround(cam.Position(), {0, 1, 0}, cam.EulerAngles().y);
}

void GamePage::SwitchAR() {
    const bool available = ARCamera && ARCamera->ARAvailable();
    LogsManager::LogEvent("SwitchAR", AnalyticsParams{{"game_mode", mode}, {"available", available}});
    LogsManager::LogEvent("ARNotAvailable");
    Show(ARPopup, true);
    Debug::Log("AR not available");
}

void GamePage::HideARPopup() { Show(ARPopup, false); }

// The take itself is the match's: this hears it for analytics.
void GamePage::OnStickTouched() { LogsManager::LogEvent("StickTouched"); }

void GamePage::OnStickDestroyed(StickBehaviour* stick) {
    if (match_.Over() || !stick) return;
    LogsManager::LogEvent("StickDestroyed");
    const int index = IndexOf(*stick);
    // Whether the peer's turn felled the tower is the peer's word, not this scene's.
    const bool peerTurn = online_ && match_.SeatToPlay() == SeatKind::Remote;
    if (peerTurn && !stick->Touched) return;
    // Read before the match is told, so OnTurnEnded names the side whose turn felled the tower.
    const int side = match_.SideToPlay();
    switch (match_.StickGone(stick->Touched, index >= 0)) {
        case ClassicMatch::Gone::Ignored: return;  // a second notice for a stick already counted
        case ClassicMatch::Gone::Collapse:
            ShowGameOver();
            if (online_ && OnTurnEnded) OnTurnEnded(side, true);
            return;
        case ClassicMatch::Gone::Scored: break;
    }
    // Set to null rather than erased, so the indices of the other sticks stay valid. It relies on
    // Scored coming only for a listed stick.
    TowerList()->Sticks[static_cast<std::size_t>(index)] = nullptr;
    SetText(ScoreText, std::to_string(match_.Score()));
    if (ScorePopups && match_.Seats().sides == 1)
        ScorePopups->Pop(stick->transform().Position() + Vec3{0, 0.8f, 0}, "+1");
    PlaceNewStick();
}

void GamePage::PlaceNewStick() {
    const ClassicMatch::Placement at = match_.PlaceOnTop();
    TopRow = match_.TopRow();
    if (!StickPrefab || !Tower) return;
    // The slot is in the tower's own frame, wherever the tower stands and however it is turned.
    const Transform& tower = Tower->transform();
    const Vec3 position = tower.TransformPoint(at.position);
    // The slot's yaw applies first, then the tower's rotation: yaw 90 on an upright tower turned
    // by 30 gives 120.
    const Quat rotation = tower.Rotation() * Quat::AngleAxis(at.yaw, {0, 1, 0});
    GameObject& stickObject = world().Instantiate(*StickPrefab, position, rotation);
    newest_ = Ref<GameObject>(stickObject);
    if (auto* stick = stickObject.GetComponent<StickBehaviour>()) {
        stick->row = at.row;
        // The turn ends at this landing, not at the score, so the side that pushed stays to play
        // while the stick falls.
        stick->OnFirstCollision = [this] {
            SwitchTurn();
            Debug::Log("new turn");
        };
    }
    Transform* child = Tower->transform().Find("Tower");
    stickObject.transform().SetParent(child ? child : &Tower->transform(), true);
    // Appended, so in a list of n entries the new stick gets index n.
    if (class Tower* list = TowerList()) list->Sticks.emplace_back(stickObject);
}

void GamePage::SwitchTurn() {
    const int before = match_.SideToPlay();
    if (online_) {
        if (match_.Over()) return;
        if (match_.SeatToPlay() == SeatKind::Remote) {
            // Only noted and reported: the hand-over waits for EndPeerTurn, which also clears the
            // note.
            peerLanded_ = true;
            if (OnTurnEnded) OnTurnEnded(before, false);
            return;
        }
        if (OnTurnEnded) OnTurnEnded(before, false);
    }
    match_.HandOver();
    const int now = match_.SideToPlay();
    // When the side stays the same, as with a single player, no seat is told that a turn begins.
    if (now != before)
        if (Seat* seat = SeatOf(now)) seat->TurnBegins(*this, now);
    SetText(TurnText, CurrentTurn());
}

void GamePage::GameOver() {
    match_.Collapse();
    ShowGameOver();
}

void GamePage::ShowGameOver() {
    Debug::Log("GameOver");
    LogsManager::LogEvent("GameOver", AnalyticsParams{{"game_mode", mode}});
    if (Shake) Shake->Shake();
    if (VibrationSystem* buzz = world().Vibration()) buzz->Vibrate(kFallBuzzMs);
    const int score = match_.Score();
    if (match_.Seats().sides == 1) {
        // Ended with the final score before Best and NewBest are read for the popup.
        best_.End(world().prefs(), score);
        if (IGameOverPopup* popup = Popup()) {
            popup->SetScore(score);
            popup->SetBest(best_.Best(), best_.NewBest());
            popup->Display();
        }
    } else if (!online_) {
        if (const std::optional<int> winner = match_.Winner())
            SetText(FinalPopupText, WinnerLabel(match_.Seats(), *winner));
        Show(FinalPopup, true);
    }
    // Reached in every mode; online it is the only announcement of the end besides the log, shake
    // and buzz, as neither popup shows.
    NotifyGameOver(score);
}

int GamePage::LiveSticks() const {
    return Tower ? static_cast<int>(Tower->GetComponentsInChildren<StickBehaviour>().size()) : 0;
}

std::optional<IGamePage::GrowingTower> GamePage::ViewTower() const {
    if (!Tower) return std::nullopt;
    // Row r's middle stands (r + 4) rows of 0.75 up, as PlaceNewStick puts it; half a row is a face.
    const Transform& tower = Tower->transform();
    // Row 0's middle is at 4 * 0.75 = 3, so its lower face is at 2.625. With TopRow 17 the top is
    // at 21.5 * 0.75 = 16.125, a height of 13.5 or 18 rows, before the tower's own scale.
    const Vec3 foot = tower.TransformPoint({0, 3.5f * 0.75f, 0});
    const Vec3 top = tower.TransformPoint({0, (static_cast<float>(TopRow) + 4.5f) * 0.75f, 0});
    return GrowingTower{foot, top.y - foot.y};
}

int GamePage::LiveBodies() const {
    return Tower ? static_cast<int>(Tower->GetComponentsInChildren<RigidBody>().size()) : 0;
}

}  // namespace st
