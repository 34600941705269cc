#pragma once
// The infinite tower game's page: sticks slide in one at a time and are laid three to a row, the
// rows crossed at 45 degrees on either side of the x axis. A tap drops the sliding stick, cut to
// its slot, and the next one starts at once; a miss goes on, and the game ends when a stick that
// is not a cut-off piece touches the table. It has its own game-over popup and way home.
#include <optional>
#include <string>

#include "core/IGamePage.h"
#include "feedback/BestScore.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "ui/UiElements.h"

namespace st {

class AdService;
class NewBestBadge;
class TapHint;

class InfiniteTowerGamePage : public ComponentT<InfiniteTowerGamePage>, public IGamePage {
public:
    static constexpr const char* kMode = "infinite_tower";
    static constexpr float kFallingPartLife = 3;  // seconds
    /// Rows this far under the row being filled stand still for good: their sticks lose their
    /// rigid bodies and keep their colliders, so the tower's cost and jitter stop growing with it.
    static constexpr int kSettledDepth = 8;
    /// A stick still moving faster than this (units per second) is left to come to rest first.
    static constexpr float kSettleSpeed = 0.5f;
    static constexpr int kOverBuzzMs = 80;  // the game ending, on a device that vibrates

    // Set in the scene.
    Ref<GameObject> StackBasePrefab;
    Ref<GameObject> StickPrefab;
    Ref<GameObject> HomePage;
    Ref<GameObject> GameOverPopup;  // this page's own
    Ref<Text> GameOverScoreText;
    Ref<Text> ScoreText;
    Ref<GameObject> TapObject;
    /// A component offering the ad service.
    Ref<Component> AdManager;
    /// The caption under the popup's score, which names the best score too; the moment of a new one.
    Ref<Text> GameOverBestText;
    Ref<NewBestBadge> NewBest;
    /// The first-time hint; none shows nothing.
    Ref<TapHint> Hint;

    Ref<GameObject> _stack;
    Ref<GameObject> _currentStick;
    Ref<GameObject> _fallingPart;
    int _topRowIndex = 2;
    int _currentStickIndex = 0;
    bool _gameover = false;
    int _score = 0;
    int _pubCount = 2;
    int _gameCount = 0;

    void Start() override;

    void NewGame();
    void Restart();
    void GoHome();
    /// From the home page: hides it, shows this page and starts a game, as GoHome goes back.
    void Open();
    /// A press on the play area: drops and cuts the sliding stick.
    void Tap();

    // The game-page interface.
    void StartGame(const std::string&) override { NewGame(); }
    void CleanUp() override { DestroyGame(); }
    const std::string& Mode() const override { return mode_; }
    bool IsGameOver() const override { return _gameover; }
    int Score() const override { return _score; }
    int LiveSticks() const override;
    int LiveBodies() const override;
    std::optional<float> ViewHeight() const override;

    /// Placement relative to the stack of slot `slot` of row `row`.
    struct Placement {
        Vec3 position;
        float yaw;  // degrees about the vertical
        int side;
    };
    static Placement PlacementFor(int row, int slot);

private:
    void CreateNewStick();
    void SettleLowRows();
    void GameOver();
    void DestroyGame();

    std::string mode_ = kMode;
    bool overNotified_ = false;
    BestScore best_;
};

}  // namespace st
