#include "stacking/InfiniteTowerGamePage.h"

#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "feedback/NewBestBadge.h"
#include "feedback/TapHint.h"
#include "physics/BoxCollider.h"
#include "physics/RigidBody.h"
#include "runtime/Debug.h"
#include "runtime/World.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/PageObjects.h"

namespace st {

using page_objects::Destroy;
using page_objects::Show;

InfiniteTowerGamePage::Placement InfiniteTowerGamePage::PlacementFor(int row, int slot) {
    // Each start lies 5 off its slot's centre in x and z, on the line of the stick's axis.
    const bool odd = row % 2 == 1;
    const auto s = static_cast<float>(slot);
    const float y = static_cast<float>(row) * 0.75f;
    return odd ? Placement{{-6 + s, y, 4 + s}, 45, -1} : Placement{{6 - s, y, 4 + s}, -45, 1};
}

void InfiniteTowerGamePage::Start() {
    LLEvent::On(
        "InfiniteTowerGame.StickDestroy", [this](InfiniteTowerStickBehaviour*) { GameOver(); }, 1);
}

void InfiniteTowerGamePage::DestroyGame() {
    if (Hint) Hint->Hide();
    DestroyPieces(world());
}

void InfiniteTowerGamePage::NewGame() {
    if (HandsOverStart(world(), false)) {
        Show(GameOverPopup, false);
        return;
    }
    DestroyGame();
    // No popup to ask: a due interstitial is always shown.
    BeginGame(world(), false);
    Show(GameOverPopup, false);
    MakeStack(world());
    NotifyGameStarted();
    CreateNewStick();
}

void InfiniteTowerGamePage::CreateNewStick() {
    if (!_stack || !StickPrefab) return;
    if (_currentStickIndex > 2) {
        _topRowIndex += 1;
        _currentStickIndex = 0;
        SettleLowRows();
    }
    const Placement p = PlacementFor(_topRowIndex, _currentStickIndex);
    GameObject& stick = world().Instantiate(*StickPrefab, _stack.Get());
    stick.transform().SetLocalPosition(p.position);
    stick.transform().SetLocalRotation(Quat::Euler(0, p.yaw, 0));
    stick.SetActive(true);
    // Off while it slides, at the height of its row: touching the tower, it would keep it awake.
    if (auto* collider = stick.GetComponent<BoxCollider>()) collider->SetEnabled(false);
    if (auto* behaviour = stick.GetComponent<InfiniteTowerStickBehaviour>()) {
        behaviour->rowNumber = _topRowIndex;
        behaviour->rowPosition = _currentStickIndex;
        behaviour->side = p.side;
    }
    _currentStick = stick;
    if (Hint) {
        // The slot it is cut to, on top of the row below; the stack stands unturned.
        const Vec2 centre = InfiniteTowerStickBehaviour::SlotCentre(p.side, _currentStickIndex);
        const Vec3 size = stick.transform().LocalScale();
        const float base = p.position.y - (size.y - TapHint::kThickness) / 2;
        Hint->Aim(*_stack, {centre.x, base, centre.y}, Quat::Euler(0, p.yaw, 0),
                  {InfiniteTowerStickBehaviour::kSlotLength, TapHint::kThickness, size.z});
    }
    _currentStickIndex += 1;
}

void InfiniteTowerGamePage::SettleLowRows() {
    // A tall tower of dynamic sticks never comes to rest: its jitter grows with its height until it
    // topples by itself. What lies this deep under the play has nothing left to do but stand.
    const int deepest = _topRowIndex - kSettledDepth;
    for (InfiniteTowerStickBehaviour* stick : _stack->GetComponentsInChildren<InfiniteTowerStickBehaviour>()) {
        if (stick->isFallingPart || stick->rowNumber > deepest) continue;
        GameObject& object = stick->gameObject();
        auto* body = object.GetComponent<RigidBody>();
        if (!body || object.IsDestroyed()) continue;
        const Vec3 v = body->Velocity(), w = body->AngularVelocity();
        if (Dot(v, v) > kSettleSpeed * kSettleSpeed || Dot(w, w) > kSettleSpeed * kSettleSpeed) continue;
        object.RemoveComponent(*body);
    }
}

void InfiniteTowerGamePage::Tap() {
    Show(TapObject, false);
    Debug::Log("MOUSE DOWN STACK GAME");
    // Before the first game there is no stick to drop.
    if (_gameover || !_currentStick) return;
    GameObject& current = *_currentStick;
    auto* behaviour = current.GetComponent<InfiniteTowerStickBehaviour>();
    if (!behaviour) return;
    behaviour->SetEnabled(false);
    if (auto* collider = current.GetComponent<BoxCollider>()) collider->SetEnabled(true);
    if (auto* body = current.GetComponent<RigidBody>()) body->useGravity = true;
    GameObject& falling = world().Instantiate(current, current.transform().Position(), current.transform().Rotation());
    falling.SetActive(false);
    _fallingPart = falling;
    behaviour->isFallingPart = false;
    if (behaviour->CutStick()) {
        if (Hint) Hint->Learned();
        falling.SetActive(true);
        if (auto* piece = falling.GetComponent<InfiniteTowerStickBehaviour>()) {
            piece->isFallingPart = true;
            piece->CutStick();
            // One that never reaches the table (caught on the tower, or of no length) goes all the same.
            piece->DisappearAfterDelay(kFallingPartLife);
        }
        Scored();
    } else {
        Destroy(world(), _fallingPart);
    }
    CreateNewStick();
}

void InfiniteTowerGamePage::GameOver() {
    EndGame(world());
    if (GameOverScoreText) GameOverScoreText->text = std::to_string(_score);
    if (GameOverBestText) GameOverBestText->text = BestScore::Caption(Best().Best());
    Show(GameOverPopup, true);
    // Each stick that reaches the table ends the game again; the game ends for its watcher once.
    if (FirstEnd()) {
        if (NewBest) NewBest->Show(Best().NewBest());
        if (VibrationSystem* buzz = world().Vibration()) buzz->Vibrate(kOverBuzzMs);
        NotifyGameOver(_score);
    }
}

void InfiniteTowerGamePage::GoHome() {
    LogsManager::LogEvent("GoHome", AnalyticsParams{{"game_mode", Mode()}});
    Show(HomePage, true);
    DestroyGame();
    gameObject().SetActive(false);
}

void InfiniteTowerGamePage::Open() {
    Show(HomePage, false);
    gameObject().SetActive(true);
    NewGame();
}

int InfiniteTowerGamePage::LiveSticks() const { return page_objects::CountUnder<InfiniteTowerStickBehaviour>(_stack); }

std::optional<float> InfiniteTowerGamePage::ViewHeight() const {
    if (!_stack) return std::nullopt;
    // Centred below the row being filled, which so shows in the upper half with the stack under it.
    constexpr float kRowAboveCentre = 2.5f;
    return _stack->transform().Position().y + static_cast<float>(_topRowIndex) * 0.75f - kRowAboveCentre;
}

}  // namespace st
