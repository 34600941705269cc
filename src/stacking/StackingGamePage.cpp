/*
 * Holds the lifecycle steps shared by the stacking pages, which supply NewGame and call the
 * protected helpers from it. BeginGame resets the score, indices and end flags, MakeStack fills
 * _stack, Scored raises the score, and EndGame logs and stores that same _score. The ad counters
 * outlive a game and can be set through CarryOn.
 */
#include "stacking/StackingGamePage.h"

#include <utility>

#include "core/AdService.h"
#include "core/LogsManager.h"
#include "core/NewGameBookkeeping.h"
#include "feedback/TapHint.h"
#include "physics/RigidBody.h"
#include "runtime/Debug.h"
#include "runtime/World.h"
#include "stacking/PageObjects.h"

namespace st {

using page_objects::Destroy;
using page_objects::Show;

void StackingGamePage::Restart() {
    LogsManager::LogEvent("Restart", AnalyticsParams{{"game_mode", mode_}});
    NewGame();
}

bool StackingGamePage::HandsOverStart(World& world, bool skipInterstitial) {
    return HandOverStart(world, board_, _pubCount, Ads(), skipInterstitial);
}

void StackingGamePage::CarryOn(Pacing pacing, bool pacedAlready) {
    _pubCount = pacing.pubCount;
    _gameCount = pacing.gameCount;
    pacedAlready_ = pacedAlready;
}

int StackingGamePage::LiveBodies() const { return page_objects::CountUnder<RigidBody>(_stack); }

// Null when the component is not an AdService, so the pointer handed on may be null.
AdService* StackingGamePage::Ads() const { return dynamic_cast<AdService*>(AdManager.Get()); }

void StackingGamePage::BeginGame(World& world, bool skipInterstitial) {
    Show(TapObject, true);
    // Raised before logging, so a page carried on with a count of 4 logs its next game as 5.
    ++_gameCount;
    LogNewGame(world, mode_, _gameCount);
    // The flag is cleared as it is read, so a hand-over spares one game its pacing and the
    // following game is paced again.
    if (!std::exchange(pacedAlready_, false)) PaceInterstitial(world, _pubCount, Ads(), skipInterstitial);
    _gameover = false;
    endTold_ = false;
    best_.Begin(world.prefs(), mode_);
    _topRowIndex = 2;
    _currentStickIndex = 0;
    _score = 0;
    if (ScoreText) ScoreText->text = std::to_string(_score);
}

GameObject* StackingGamePage::MakeStack(World& world) {
    if (!StackBasePrefab) return nullptr;
    GameObject& stack = world.Instantiate(*StackBasePrefab);
    stack.SetActive(true);
    _stack = stack;
    return &stack;
}

void StackingGamePage::Scored() {
    ++_score;
    if (ScoreText) ScoreText->text = std::to_string(_score);
}

void StackingGamePage::EndGame(World& world) {
    LogsManager::LogEvent("GameOver", AnalyticsParams{{"game_mode", mode_}, {"score", _score}});
    if (sayGameOver_) Debug::Log("GameOver");
    Destroy(world, _currentStick);
    _gameover = true;
    best_.End(world.prefs(), _score);
    if (Hint) Hint->Hide();
}

bool StackingGamePage::FirstEnd() {
    // BeginGame rearms this flag.
    if (endTold_) return false;
    endTold_ = true;
    return true;
}

void StackingGamePage::DestroyPieces(World& world) {
    Destroy(world, _stack);
    Destroy(world, _currentStick);
    Destroy(world, _fallingPart);
}

}  // namespace st
