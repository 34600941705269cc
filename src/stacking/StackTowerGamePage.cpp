/*
 * Runs the stack tower game as a loop: CreateNewStick() copies the top stick into a sliding one,
 * Tap() cuts it against the stick below and calls CreateNewStick() again, while Update() glides
 * the stack down. A miss sets _gameStopped, which breaks the loop; the stick's removal comes back
 * as an event and leads through GameOver() to the retry offer or the final popup. _currentStick,
 * _previousStick and _topRowIndex have to move together, also when a retry steps back a row.
 */
#include "stacking/StackTowerGamePage.h"

#include "core/AdService.h"
#include "core/IGameOverPopup.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "feedback/PerfectFlash.h"
#include "feedback/TapHint.h"
#include "physics/BoxCollider.h"
#include "physics/RigidBody.h"
#include "runtime/Debug.h"
#include "runtime/World.h"
#include "stacking/CircleLoader.h"
#include "stacking/PageObjects.h"
#include "stacking/StackTowerStickBehaviour.h"

namespace st {

using page_objects::Destroy;
using page_objects::Show;

IGameOverPopup* StackTowerGamePage::Popup() const { return dynamic_cast<IGameOverPopup*>(GameOverPopup.Get()); }

// Odd rows start at x = -7.5, even ones at z = 7.5 turned by 90 degrees, each lined up with the
// stick below on the other axis. Row 3 over a stick at z = 0.2 starts at (-7.5, 2 * 0.75 + 0.5 =
// 2, 0.2).
StackTowerGamePage::Placement StackTowerGamePage::PlacementFor(int row, const GameObject* below) {
    Placement p;
    const Transform* b = below ? &below->transform() : nullptr;
    const float y = static_cast<float>(row - 1) * 0.75f + 0.5f;
    if (row % 2 != 0) {
        p = {{-7.5f, y, b ? b->LocalPosition().z : 0}, 0, {}, -1, -1};
    } else {
        p = {{b ? b->LocalPosition().x : 0, y, 7.5f}, 90, {}, 1, 1};
    }
    // Turned a quarter against the row below, a stick takes its footprint by swapping x and z.
    p.scale = b ? Vec3{b->LocalScale().z, 0.75f, b->LocalScale().x} : Vec3{4.5f, 0.75f, 4.5f};
    return p;
}

// A missed stick reports its own removal, so the game ends when it is gone, not at the tap.
void StackTowerGamePage::Start() {
    LLEvent::On(
        "StackTowerGame.StickDestroy", [this](StackTowerStickBehaviour*) { GameOver(); }, 1);
}

void StackTowerGamePage::Update() {
    colliders_.Update();
    if (!_stack) return;
    Transform& stack = _stack->transform();
    // The share of the glide still to go, 1 at its start and 0 at the target. Each step is a part
    // of the whole distance, so any glide takes about 0.15 seconds; of a 0.63 drop, the snap
    // covers the last 0.03.
    const float ratio =
        (_stackTargetPosition.y - stack.Position().y) / (_stackTargetPosition.y - _initialStackPosition.y);
    // Not a number (start and target equal) or negative (overshot) snaps as well.
    if (ratio > 0.05f)
        stack.SetPosition(stack.Position() +
                          (_stackTargetPosition - _initialStackPosition) / 0.15f * world().DeltaTime());
    else if (stack.Position() != _stackTargetPosition)  // at rest, the stack's subtree stays untouched
        stack.SetPosition(_stackTargetPosition);
    CarryGround();
}

// Works from the two recorded home positions instead of adding up steps, so no rounding error
// builds up. Needs a stack, which Update() has checked.
void StackTowerGamePage::CarryGround() {
    GameObject* ground = Ground.Get();
    if (!ground) return;
    const Vec3 stack = _stack->transform().Position();
    if (!groundCarried_) {
        groundCarried_ = true;
        groundHome_ = ground->transform().Position();
        stackHome_ = stack;
    }
    const Vec3 at = groundHome_ + (stack - stackHome_);
    if (ground->transform().Position() != at) ground->transform().SetPosition(at);
}

// Without this the next game would record the lowered ground as its home.
void StackTowerGamePage::PutGroundBack() {
    if (!groundCarried_) return;
    groundCarried_ = false;
    if (GameObject* ground = Ground.Get()) ground->transform().SetPosition(groundHome_);
}

// _topRowIndex is already one past the sliding row, hence the 2: at 4, row 3 slides, 2 * 0.75 +
// 0.5 = 2 above the stack's origin.
std::optional<float> StackTowerGamePage::ViewHeight() const {
    if (!_stack) return std::nullopt;
    // The row being played, which the glide brings back to one height.
    return _stack->transform().Position().y + static_cast<float>(_topRowIndex - 2) * 0.75f + 0.5f;
}

void StackTowerGamePage::DestroyGame() {
    PutGroundBack();
    DestroyPieces(world());
    colliders_.Clear();
    // An offer left from the last game would retry into this one.
    Show(RetryPopup, false);
    // Makes the callbacks of an ad still running for the old game do nothing.
    ++session_;
}

void StackTowerGamePage::NewGame() {
    IGameOverPopup* popup = Popup();
    if (HandsOverStart(world(), popup && popup->HasWatchedAds())) {
        if (popup) popup->Hide();
        return;
    }
    DestroyGame();
    Show(HomeButton, true);
    BeginGame(world(), popup && popup->HasWatchedAds());
    _gameStopped = _retried = false;
    streak_ = {};
    if (Perfect) Perfect->Clear();
    if (popup) {
        popup->Hide();
        popup->SetCurrentGameMod(Mode());
        popup->SetOnRestartCallback([this] { Restart(); });
    }
    // With start and target equal, the ratio in Update() is 0 / 0 and nothing glides.
    if (const GameObject* stack = MakeStack(world()))
        _stackTargetPosition = _initialStackPosition = stack->transform().Position();
    NotifyGameStarted();
    CreateNewStick();
}

// The copy inherits the size the top stick was cut to; with no stick yet, the prefab is the
// source. Afterwards _previousStick lies under the sliding _currentStick and _topRowIndex names
// the next row.
void StackTowerGamePage::CreateNewStick() {
    if (_gameStopped || !_stack) return;
    const int row = _topRowIndex;
    _currentStickIndex = 1;
    const GameObject* below = _currentStick.Get();
    const GameObject* source = below ? below : StickPrefab.Get();
    if (!source) return;
    const Placement p = PlacementFor(row, below);
    if (below) {
        _previousStick = _currentStick;
        // The kept stick is the template now and lends the copy a body; held still, it cannot be knocked off.
        if (!_currentStick->GetComponent<RigidBody>()) {
            auto& body = _currentStick->AddComponent<RigidBody>();
            body.useGravity = false;
            body.isKinematic = true;
        }
    }
    GameObject& stick = world().Instantiate(*source, _stack.Get());
    stick.SetName("stick_row_" + std::to_string(row));
    stick.transform().SetLocalPosition(p.position);
    stick.transform().SetLocalRotation(Quat::Euler(0, p.yaw, 0));
    stick.transform().SetLocalScale(p.scale);
    stick.SetActive(true);
    // A template given a still body above passes on its kinematic flag, which is undone here.
    if (auto* body = stick.GetComponent<RigidBody>()) {
        body->useGravity = false;
        body->isKinematic = false;
    }
    if (auto* behaviour = stick.GetComponent<StackTowerStickBehaviour>()) {
        behaviour->rowNumber = row;
        behaviour->rowPosition = _currentStickIndex;
        behaviour->side = p.side;
        behaviour->direction = p.direction;
        behaviour->isFallingPart = false;
        // Tap() switched the template's behaviour off, and the copy came with it off.
        behaviour->SetEnabled(true);
    }
    if (auto* collider = stick.GetComponent<BoxCollider>()) collider->SetEnabled(false);
    _currentStick = stick;
    ++_topRowIndex;
    AimHint();
}

void StackTowerGamePage::AimHint() {
    if (!Hint) return;
    // The top of what the tap measures against: the stick below, or the stack's own block.
    Transform* block = _stack->transform().Find("StackBlock");
    GameObject* below = _previousStick.Get();
    if (below && below->IsDestroyed()) below = nullptr;  // an earlier game's, gone at the end of the frame
    GameObject* anchor = below ? below : block ? &block->gameObject() : nullptr;
    if (!anchor) return;
    const Vec3 size = anchor->transform().LocalScale();
    Hint->Aim(*anchor, {0, (size.y + TapHint::kThickness) / 2, 0}, Quat::Identity(),
              {size.x, TapHint::kThickness, size.z});
}

void StackTowerGamePage::Tap() {
    Show(TapObject, false);
    // Before the first game there is no stick to stop.
    if (_gameover || !_currentStick || !_stack) return;
    GameObject& current = *_currentStick;
    auto* behaviour = current.GetComponent<StackTowerStickBehaviour>();
    if (!behaviour) return;
    behaviour->SetEnabled(false);
    if (auto* collider = current.GetComponent<BoxCollider>()) collider->SetEnabled(true);
    if (auto* body = current.GetComponent<RigidBody>()) body->useGravity = false;

    // Copied before the cut, while the stick has its full length, so that one can keep the overlap
    // and the other the overhang.
    GameObject& falling = world().Instantiate(current, _stack.Get());
    falling.SetActive(false);
    _fallingPart = falling;

    behaviour->isFallingPart = false;
    const float offset = behaviour->Offset(_previousStick.Get());
    if (behaviour->CutStick(_previousStick.Get())) {
        if (const int run = streak_.Kept(offset); run > 0 && Perfect) Perfect->Show(run);
        if (Hint) Hint->Learned();
        // Taken at the end of the frame: the next stick, copied from this one, still gets the body.
        if (auto* body = current.GetComponent<RigidBody>()) current.RemoveComponent(*body);
        // Comes before Falling(), which walks the kept sticks from the top down and has to find
        // this one.
        colliders_.Kept(current);
        falling.SetActive(true);
        if (auto* body = falling.GetComponent<RigidBody>()) body->useGravity = true;
        if (auto* piece = falling.GetComponent<StackTowerStickBehaviour>()) {
            piece->isFallingPart = true;
            piece->CutStick(_previousStick.Get());
            piece->DisappearAfterDelay(1.5f);
        }
        // After the piece's own cut, since its footprint is read here.
        colliders_.Falling(falling);
        Scored();
    } else {
        streak_.Missed();
        if (Perfect) Perfect->Clear();
        if (VibrationSystem* buzz = world().Vibration()) buzz->Vibrate(kMissBuzzMs);
        if (auto* body = current.GetComponent<RigidBody>()) body->useGravity = true;
        colliders_.Falling(current);
        behaviour->DisappearAfterDelay(0.5f);
        _gameStopped = true;
        Destroy(world(), _fallingPart);
    }
    // Follows the cuts, because it moves _previousStick up to the stick just kept. After a miss
    // _gameStopped makes it return at once.
    CreateNewStick();
    // A tap during a glide starts a new one from where the stack is: with 0.3 left, it covers 0.3
    // + 0.63 = 0.93 in the same 0.15 seconds. A miss lowers the target too.
    _initialStackPosition = _stack->transform().Position();
    _stackTargetPosition.y -= kStackDrop;
}

void StackTowerGamePage::GameOver() {
    EndGame(world());
    if (_retried)
        DisplayGameOverPopup();
    else
        DisplayRetryPopup();
}

void StackTowerGamePage::DisplayRetryPopup() {
    LogsManager::LogEvent("DisplayRetryPopup", AnalyticsParams{{"game_mode", Mode()}, {"score", _score}});
    if (RetryPopup)
        if (auto* loader = RetryPopup->GetComponent<CircleLoader>()) loader->Restart();
    Show(RetryPopup, true);
}

void StackTowerGamePage::Retry() {
    // Only while offered: a second press, or one after the offer went, would make a second stick.
    if (!RetryPopup || !RetryPopup->ActiveSelf()) return;
    LogsManager::LogEvent("Retry", AnalyticsParams{{"game_mode", Mode()}, {"score", _score}});
    _retried = true;
    Show(RetryPopup, false);
    AdService* ads = Ads();
    if (!ads) return;
    // The ad may outlast this page or its game, so the callbacks carry a handle and the game's
    // number, and test the handle first.
    const Ref<StackTowerGamePage> self(*this);
    const int session = session_;
    const auto current = [self, session] { return self && self->session_ == session; };
    ads->showRewardAd(
        [self, current] {
            if (!current()) return;  // the player has left that game
            StackTowerGamePage& page = *self;
            LogsManager::LogEvent("RetryRewardedAdComplete",
                                  AnalyticsParams{{"game_mode", page.Mode()}, {"score", page._score}});
            Debug::Log("ad show complete");
            // _gameover blocks Tap() and _gameStopped blocks CreateNewStick(), so both are
            // cleared.
            page._gameover = page._gameStopped = false;
            // If row 5 missed, the index stands at 6: it goes back to 5, row 4's stick is current
            // again, and a new row 5 is placed over it.
            page._currentStick = page._previousStick;
            page._topRowIndex -= 1;
            page.CreateNewStick();
        },
        [self, current] {
            if (!current()) return;
            LogsManager::LogEvent("RetryRewardedAdError",
                                  AnalyticsParams{{"game_mode", self->Mode()}, {"score", self->_score}});
            Debug::Log("got an error during ad showing");
            self->DisplayGameOverPopup();
        });
}

void StackTowerGamePage::DisplayGameOverPopup() {
    Show(RetryPopup, false);
    if (IGameOverPopup* popup = Popup()) {
        popup->SetScore(_score);
        popup->SetBest(Best().Best(), Best().NewBest());
        popup->Display();
    }
    // Reported here and not at the retry offer, after which the game may still go on.
    if (FirstEnd()) NotifyGameOver(_score);
}

// Goes further than the DestroyGame() between two games: it also takes the button, hint, praise
// and popup off the screen.
void StackTowerGamePage::Clean() {
    Show(HomeButton, false);
    DestroyGame();
    if (Hint) Hint->Hide();
    if (Perfect) Perfect->Clear();
    if (IGameOverPopup* popup = Popup()) popup->Hide();
}

int StackTowerGamePage::LiveSticks() const { return page_objects::CountUnder<StackTowerStickBehaviour>(_stack); }

}  // namespace st
