#pragma once
// The panel shown when a solo classic game or a stack tower game ends: shows the score, the best
// score (with a moment for a new one) and the gems earned (score / 5), credits them at once, and
// offers to triple them for a rewarded advertisement, to restart the mode just played, or to open
// the shop.
#include <functional>
#include <string>

#include "core/IGameOverPopup.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class AdService;
class NewBestBadge;

class GameOverPopup : public ComponentT<GameOverPopup>, public IGameOverPopup {
public:
    // Set in the scene.
    Ref<GameObject> GameOverBonusButton;
    Ref<Button> GameOverRewardButton;
    Ref<Text> GameOverScoreText;
    Ref<Text> GameOverRewardText;
    Ref<GameObject> ShopPage;
    /// A component offering the ad service.
    Ref<Component> AdManager;
    /// The caption under the score, which names the best score too.
    Ref<Text> GameOverBestText;
    Ref<NewBestBadge> NewBest;

    void SetScore(int score) override { _score = score; }
    void SetBest(int best, bool newBest) override {
        best_ = best;
        newBest_ = newBest;
    }
    void SetCurrentGameMod(std::string mod) override { _currentGameMod = std::move(mod); }
    void SetOnRestartCallback(std::function<void()> callback) override { _onRestart = std::move(callback); }
    bool HasWatchedAds() const override { return _watchedAd; }
    void Hide() override;
    void Display() override;
    void GetBonusReward();
    void Restart();
    void GoToShop();

    /// Gems a score earns before any bonus.
    static int BaseGems(int score) { return score / 5; }

private:
    void OnBonusComplete();
    void OnBonusError();

    // Set by the page that used the popup last.
    int _score = 0;
    std::string _currentGameMod;
    bool _watchedAd = false;
    std::function<void()> _onRestart;
    int best_ = 0;
    bool newBest_ = false;
};

}  // namespace st
