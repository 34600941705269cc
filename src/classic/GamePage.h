#pragma once
// The classic tower game's page: starts games in "solo", "pvp" or "pva", puts every stick taken
// out back on top of the tower, hands the turn over when that stick lands, ends the game when a
// stick nobody took falls, and paces interstitial advertisements between games.
#include <string>
#include <vector>

#include "core/IGamePage.h"
#include "feedback/BestScore.h"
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
class Random;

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
    int TopRow = 15;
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
    bool TouchIsBlocked() const { return _currentTurn == "AI"; }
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
    bool IsGameOver() const override { return _gameover; }
    int Score() const override { return _score; }
    int LiveSticks() const override;
    int LiveBodies() const override;
    /// The current tower from the table to its top row: the view draws back as it grows.
    std::optional<GrowingTower> ViewTower() const override;

    /// Whose turn it is: "PLAYER1", "PLAYER2", "PLAYER", "AI", or empty in "solo".
    const std::string& CurrentTurn() const { return _currentTurn; }
    /// The current tower's list of sticks, or nullptr before the first game.
    class Tower* TowerList() const;

    /// The winner shown on the final popup for a two-sided game, from who was to play and
    /// whether that side had acted.
    static std::string Winner(const std::string& mode, bool turnStarted, const std::string& currentTurn);
    /// Tower-frame slot (x, z) and yaw in degrees of the `slot`-th stick of row `topRow`.
    struct Slot {
        float x, z, yaw;
    };
    static Slot SlotFor(int topRow, int slot);
    /// The computer's pick: a random index in [3, n - 3), not a multiple of 3, whose entry holds
    /// a live stick; -1 when no index qualifies.
    static int DrawPushIndex(const std::vector<Ref<GameObject>>& sticks, Random& random);

private:
    Routine AILogic();
    void OnStickTouched();
    void OnStickDestroyed(StickBehaviour* stick);
    AdService* Ads() const;
    IGameOverPopup* Popup() const;

    int _score = 0;
    int _currentStickOnTopRow = 3;
    bool _gameover = false;
    std::string _currentTurn;  // empty: nobody's turn ("solo")
    bool _turnStarted = false;
    int _pubCount = 2;
    int _gameCount = 0;
    BestScore best_;
};

}  // namespace st
