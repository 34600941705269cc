#pragma once
// What the two stacking games' pages share: a game's fields (its stack, the sliding stick, the
// last cut-off piece, the row and slot in play, the score) and the steps of its lifecycle that
// are the same in both: a new game counted, logged and paced, the stack made from its template,
// a kept stick scored, the game over logged and its best stored, a restart, the tidy-up.
// Each page adds its own sticks, taps and popups.
#include <string>

#include "core/IGamePage.h"
#include "feedback/BestScore.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class AdService;
class TapHint;
class World;

class StackingGamePage : public IGamePage {
public:
    // Set in the scene.
    Ref<GameObject> StackBasePrefab;
    Ref<GameObject> StickPrefab;
    Ref<GameObject> HomePage;
    Ref<Text> ScoreText;
    Ref<GameObject> TapObject;
    /// A component offering the ad service.
    Ref<Component> AdManager;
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

    virtual void NewGame() = 0;
    /// Logs "Restart" and starts a new game.
    void Restart();

    // The game-page interface.
    void StartGame(const std::string&) override { NewGame(); }
    const std::string& Mode() const override { return mode_; }
    bool IsGameOver() const override { return _gameover; }
    int Score() const override { return _score; }
    int LiveBodies() const override;
    std::optional<Pacing> AdPacing() const override { return Pacing{_pubCount, _gameCount}; }
    void CarryOn(Pacing pacing, bool pacedAlready) override;

protected:
    /// `mode` as analytics name the game, `board` as the boards do; `sayGameOver`: the game's end
    /// also goes to the debug log.
    StackingGamePage(const char* mode, const char* board, bool sayGameOver)
        : mode_(mode), board_(board), sayGameOver_(sayGameOver) {}

    /// True when the run begins this page's game afresh (the due interstitial paced here first):
    /// the caller then starts nothing.
    bool HandsOverStart(World& world, bool skipInterstitial);

    AdService* Ads() const;
    /// A new game's bookkeeping: shows the tap hint, counts the game and logs "NewGame", paces
    /// the interstitials (a due one is skipped with `skipInterstitial`), and starts the game at
    /// row 2, slot 0, with a score of 0 shown.
    void BeginGame(World& world, bool skipInterstitial);
    /// A new copy of the stack's template, shown, as `_stack`; none without a template.
    GameObject* MakeStack(World& world);
    /// A stick kept: one point, shown.
    void Scored();
    /// Logs "GameOver" with the score, destroys the sliding stick, stores a new best and hides the
    /// first-time hint; the game is over.
    void EndGame(World& world);
    /// True the first time it is asked after each game's end: the end of a game that ends more
    /// than once (a stick that reaches the table after another) is told once.
    bool FirstEnd();
    /// Destroys the stack, the sliding stick and the last cut-off piece.
    void DestroyPieces(World& world);

    const BestScore& Best() const { return best_; }

private:
    std::string mode_;
    const char* board_;
    bool sayGameOver_;
    bool pacedAlready_ = false;  // by the page that handed this game's start over
    bool endTold_ = false;
    BestScore best_;
};

}  // namespace st
