#pragma once
// What the home page, the built-in players and the run report know of a game page: start a game,
// tidy up on leaving, and read the game's state. A watcher hears each game's start and end
// exactly once, in the frame they happen.
#include <optional>
#include <string>

#include "runtime/Math.h"

namespace st {

class IGamePage;

class GameWatcher {
public:
    virtual ~GameWatcher() = default;
    virtual void GameStarted(const IGamePage& page) = 0;
    virtual void GameOver(const IGamePage& page, int score) = 0;
};

class IGamePage {
public:
    virtual ~IGamePage() = default;

    /// Starts a new game; pages with a single mode ignore `mode`.
    virtual void StartGame(const std::string& mode) = 0;
    /// Tidies the page when the player leaves it for the home page.
    virtual void CleanUp() = 0;
    /// The mode of the current or last game, as analytics name it.
    virtual const std::string& Mode() const = 0;
    virtual bool IsGameOver() const = 0;
    virtual int Score() const = 0;
    /// Sticks of the page's current game in the scene, shown or hidden.
    virtual int LiveSticks() const = 0;
    /// Those of them that have a rigid body.
    virtual int LiveBodies() const = 0;
    /// The world height the view should centre on while the page is shown, for play that grows
    /// upward; none keeps the view's own framing.
    virtual std::optional<float> ViewHeight() const { return std::nullopt; }
    /// A tower that grows and must stay whole in sight while the page is shown: the view keeps its
    /// own framing until the tower is taller than it holds, then draws back from the tower's foot.
    /// Read when ViewHeight gives none.
    struct GrowingTower {
        Vec3 foot;     // world point where the tower stands on the table, under its middle
        float height;  // from the foot to the top of the top row, world units
    };
    virtual std::optional<GrowingTower> ViewTower() const { return std::nullopt; }

    /// What a run carries over into the next scene when it begins a game afresh: the games left
    /// before the next interstitial and the games counted.
    struct Pacing {
        int pubCount = 2;
        int gameCount = 0;
    };
    virtual std::optional<Pacing> AdPacing() const { return std::nullopt; }
    /// Takes the pacing over; with `pacedAlready` the next game skips its pacing, done by the page
    /// that handed its start over.
    virtual void CarryOn(Pacing /*pacing*/, bool /*pacedAlready*/) {}

    /// Not owned; must outlive the page or be cleared first.
    void SetWatcher(GameWatcher* watcher) { watcher_ = watcher; }

protected:
    IGamePage() = default;
    IGamePage(const IGamePage&) = default;  // a copied page starts with the same watcher
    IGamePage& operator=(const IGamePage&) = default;
    void NotifyGameStarted() const {
        if (watcher_) watcher_->GameStarted(*this);
    }
    void NotifyGameOver(int score) const {
        if (watcher_) watcher_->GameOver(*this, score);
    }

private:
    GameWatcher* watcher_ = nullptr;
};

}  // namespace st
