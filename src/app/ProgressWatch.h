#pragma once
// Tells when a built-in player has stopped getting anywhere: nothing it is there to change (games
// started and ended, moves, scores, gems, textures bought or chosen, an advertisement on screen)
// has changed for a limit of game time. It looks once a second of game time, so reading the store each time stays
// cheap.
#include <optional>
#include <string>

namespace st {

/// What a built-in player's play changes; any difference between two looks is progress.
struct BotProgress {
    int gamesStarted = 0;
    int gamesOver = 0;
    int moves = 0;  // sticks taken, taps that drop a stick
    int score = 0;  // of the games under way
    int gems = 0;
    std::string unlocked;  // the textures bought, as the store keeps them
    std::string chosen;
    bool adOnScreen = false;  // an advertisement coming up is what a player waiting for one waits for

    bool operator==(const BotProgress&) const = default;
};

class ProgressWatch {
public:
    static constexpr double kLimitSeconds = 60;
    /// For a player waiting for an advertisement after others have come up in the run: networks
    /// that fail now and then go a few minutes without one (a failed load waits up to a minute).
    static constexpr double kAdLimitSeconds = 300;
    static constexpr double kLookSeconds = 1;

    /// Adds `dt` seconds of game time; true when a look is due: pass the progress to Look().
    bool Advance(double dt);
    /// Nothing changed for `limitSeconds` (give or take a look's interval) makes the player stalled.
    void Look(const BotProgress& now, double limitSeconds = kLimitSeconds);
    bool Stalled() const { return stalled_; }

private:
    std::optional<BotProgress> last_;
    double sinceLook_ = 0;
    double still_ = 0;  // since a look last saw a change
    bool stalled_ = false;
};

}  // namespace st
