#pragma once
// The stack tower game's page: makes the stack and, one at a time, the sticks that slide over it;
// each tap cuts the sliding stick against the one below and glides the stack down; a stick that
// misses falls and its removal ends the game, which offers one retry for a rewarded ad per game
// before the shared game-over popup.
#include <optional>
#include <string>

#include "core/IGamePage.h"
#include "feedback/BestScore.h"
#include "feedback/DropStreak.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "stacking/KeptColliders.h"
#include "ui/UiElements.h"

namespace st {

class AdService;
class IGameOverPopup;
class PerfectFlash;
class TapHint;

class StackTowerGamePage : public ComponentT<StackTowerGamePage>, public IGamePage {
public:
    static constexpr const char* kMode = "stack_tower";
    static constexpr float kStackDrop = 0.63f;  // per tap; rows are 0.75 apart
    static constexpr int kMissBuzzMs = 80;      // a stick that misses, on a device that vibrates

    // Set in the scene.
    Ref<GameObject> StackBasePrefab;
    Ref<GameObject> StickPrefab;
    Ref<GameObject> HomePage;
    /// A component offering the game-over popup.
    Ref<Component> GameOverPopup;
    Ref<GameObject> RetryPopup;  // carries a CircleLoader
    Ref<Text> ScoreText;
    Ref<GameObject> TapObject;
    Ref<GameObject> HomeButton;
    /// A component offering the ad service.
    Ref<Component> AdManager;
    Ref<Component> ARCamera;
    /// The table: carried down with the stack's glide so that the stack keeps standing on it,
    /// and put back when the game is tidied away.
    Ref<GameObject> Ground;
    /// Praise for perfect drops, and the first-time hint; none shows nothing.
    Ref<PerfectFlash> Perfect;
    Ref<TapHint> Hint;

    Ref<GameObject> _stack;
    Ref<GameObject> _currentStick;
    Ref<GameObject> _previousStick;
    Ref<GameObject> _fallingPart;
    int _topRowIndex = 2;
    int _currentStickIndex = 0;
    bool _gameover = false;
    bool _gameStopped = true;
    int _score = 0;
    bool _retried = false;
    int _pubCount = 2;
    int _gameCount = 0;
    Vec3 _stackTargetPosition{};
    Vec3 _initialStackPosition{};

    void Start() override;
    void Update() override;

    void NewGame();
    void Restart();
    void Retry();
    void DisplayRetryPopup();
    void DisplayGameOverPopup();
    void Clean();
    /// A press on the play area: stops and cuts the sliding stick.
    void Tap();

    // The game-page interface.
    void StartGame(const std::string&) override { NewGame(); }
    void CleanUp() override { Clean(); }
    const std::string& Mode() const override { return mode_; }
    bool IsGameOver() const override { return _gameover; }
    int Score() const override { return _score; }
    int LiveSticks() const override;
    int LiveBodies() const override;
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
    AdService* Ads() const;
    IGameOverPopup* Popup() const;

    std::string mode_ = kMode;
    void CarryGround();
    void PutGroundBack();
    // Where the ground and the stack stood when the ground was first carried.
    bool groundCarried_ = false;
    Vec3 groundHome_{}, stackHome_{};
    KeptColliders colliders_;
    // Counts games started and left: an ad's callback for an earlier one finds it changed.
    int session_ = 0;
    bool overNotified_ = false;
    DropStreak streak_;
    BestScore best_;
};

}  // namespace st
