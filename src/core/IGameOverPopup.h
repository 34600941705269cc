#pragma once
// The end-of-game panel as the game pages use it: at each new game a page reads
// HasWatchedAds() (true skips a due interstitial), then calls Hide(), SetCurrentGameMod() and
// SetOnRestartCallback(); at game over SetScore(), SetBest() and Display(), which credits score / 5
// gems.
#include <functional>
#include <string>

namespace st {

class IGameOverPopup {
public:
    virtual ~IGameOverPopup() = default;
    virtual bool HasWatchedAds() const = 0;
    virtual void Hide() = 0;
    virtual void SetCurrentGameMod(std::string mode) = 0;
    virtual void SetOnRestartCallback(std::function<void()> callback) = 0;
    virtual void SetScore(int score) = 0;
    /// The mode's best score with this game's, and whether this game beat one set before.
    virtual void SetBest(int best, bool newBest) = 0;
    virtual void Display() = 0;
};

}  // namespace st
