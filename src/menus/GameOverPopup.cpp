/*
 * Fills in and shows the end-of-game panel, and pays out gems by emitting events instead of
 * keeping a balance. The score, best score, mode and restart callback have to be set before
 * Display, which reads them and credits the base gems on every call. A completed advertisement
 * adds the bonus on top.
 */
#include "menus/GameOverPopup.h"

#include "core/AdService.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "feedback/BestScore.h"
#include "feedback/NewBestBadge.h"
#include "runtime/Debug.h"

namespace st {

namespace {
void EmitGems(int amount) {
    const EventArg arg{std::int32_t{amount}};
    LLEvent::Emit("Game.IncreaseGems", std::span(&arg, 1));
}
}  // namespace

void GameOverPopup::Hide() { gameObject().SetActive(false); }

void GameOverPopup::Display() {
    // The popup is used again from game to game, so the flag and the controls that OnBonusComplete
    // switched off are set back here.
    _watchedAd = false;
    LogsManager::LogEvent("DisplayGameOverPopup", AnalyticsParams{{"game_mode", _currentGameMod}, {"score", _score}});
    if (GameOverBonusButton) GameOverBonusButton->SetActive(true);
    if (GameOverRewardButton) GameOverRewardButton->SetEnabled(true);
    if (GameOverScoreText) GameOverScoreText->text = std::to_string(_score);
    if (GameOverRewardText) GameOverRewardText->text = std::to_string(BaseGems(_score));
    if (GameOverBestText) GameOverBestText->text = BestScore::Caption(best_);
    EmitGems(BaseGems(_score));
    gameObject().SetActive(true);
    // Once shown: its moment plays on a popup in view.
    if (NewBest) NewBest->Show(newBest_);
}

void GameOverPopup::GetBonusReward() {
    LogsManager::LogEvent("GetBonusReward", AnalyticsParams{{"game_mode", _currentGameMod}, {"score", _score}});
    auto* ads = dynamic_cast<AdService*>(AdManager.Get());
    if (!ads) return;
    // The advertisement may end after this popup is destroyed; the handle then reads as none and
    // the callback does nothing.
    Ref<GameOverPopup> self(this);
    ads->showRewardAd(
        [self] {
            if (self) self->OnBonusComplete();
        },
        [self] {
            if (self) self->OnBonusError();
        });
}

void GameOverPopup::OnBonusComplete() {
    LogsManager::LogEvent("GetBonusRewardedAdComplete",
                          AnalyticsParams{{"game_mode", _currentGameMod}, {"score", _score}});
    // Display has already credited the base, so only twice that is added: a score of 23 earned 4,
    // now gets 8 more, and the text shows 12.
    const int base = BaseGems(_score);
    if (GameOverRewardText) GameOverRewardText->text = std::to_string(base * 3);
    EmitGems(base * 2);
    if (GameOverBonusButton) GameOverBonusButton->SetActive(false);
    if (GameOverRewardButton) GameOverRewardButton->SetEnabled(false);
    _watchedAd = true;
}

// Leaves the gems, the button and _watchedAd as they were.
void GameOverPopup::OnBonusError() {
    LogsManager::LogEvent("GetBonusRewardedAdError",
                          AnalyticsParams{{"game_mode", _currentGameMod}, {"score", _score}});
    Debug::Log("got an error during ad showing");
}

void GameOverPopup::Restart() {
    if (_onRestart) {
        auto restart = _onRestart;  // the callback may set a new one
        restart();
    }
    Hide();
}

void GameOverPopup::GoToShop() {
    LogsManager::LogEvent("GoToShop");
    if (ShopPage) ShopPage->SetActive(true);
}

}  // namespace st
