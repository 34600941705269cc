#pragma once
// The stack tower game's page: makes the stack and, one at a time, the sticks that slide over it;
// each tap cuts the sliding stick against the one below and glides the stack down; a stick that
// misses falls and its removal ends the game, which offers one retry for a rewarded ad per game
// before the shared game-over popup.
#include <optional>
#include <string>

#include "feedback/DropStreak.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "stacking/KeptColliders.h"
#include "stacking/StackingGamePage.h"

namespace st {

class IGameOverPopup;
class PerfectFlash;

class StackTowerGamePage : public ComponentT<StackTowerGamePage>, public StackingGamePage {
public:
    static constexpr const char* kMode = "stack_tower";
    static constexpr float kStackDrop = 0.63f;  // per tap; rows are 0.75 apart
    static constexpr int kMissBuzzMs = 80;      // a stick that misses, on a device that vibrates

    StackTowerGamePage() : StackingGamePage(kMode, "stack", false) {}

    // Set in the scene, besides the stacking pages' own.
    /// A component offering the game-over popup.
    Ref<Component> GameOverPopup;
    Ref<GameObject> RetryPopup;  // carries a CircleLoader
    Ref<GameObject> HomeButton;
    Ref<Component> ARCamera;
    /// The table: carried down with the stack's glide so that the stack keeps standing on it,
    /// and put back when the game is tidied away.
    Ref<GameObject> Ground;
    /// Praise for perfect drops; none shows nothing.
    Ref<PerfectFlash> Perfect;

    Ref<GameObject> _previousStick;
    bool _gameStopped = true;
    bool _retried = false;
    Vec3 _stackTargetPosition{};
    Vec3 _initialStackPosition{};

    void Start() override;
    void Update() override;

    void NewGame() override;
    void Retry();
    void DisplayRetryPopup();
    void DisplayGameOverPopup();
    void Clean();
    /// A press on the play area: stops and cuts the sliding stick.
    void Tap();

    // The game-page interface, beyond the stacking pages' own.
    void CleanUp() override { Clean(); }
    int LiveSticks() const override;
    std::optional<float> ViewHeight() const override;

    /// Stack-frame placement of a new stick of `row` over `below` (none: the first of a game).
    struct Placement {
        Vec3 position;
        float yaw;  // degrees about the vertical
        Vec3 scale;
        int side, direction;
    };
    static Placement PlacementFor(int row, const GameObject* below);

private:
    void CreateNewStick();
    /// The first-time hint onto what the sliding stick is measured against.
    void AimHint();
    void GameOver();
    void DestroyGame();
    IGameOverPopup* Popup() const;

    void CarryGround();
    void PutGroundBack();
    // Where the ground and the stack stood when the ground was first carried.
    bool groundCarried_ = false;
    Vec3 groundHome_{}, stackHome_{};
    KeptColliders colliders_;
    // Counts games started and left: an ad's callback for an earlier one finds it changed.
    int session_ = 0;
    DropStreak streak_;
};

}  // namespace st
