#pragma once
// Watches a run from outside the game for its report: every game started and ended on any game
// page (heard from the pages, so none is missed), the moves made, how far the untouched sticks of
// the current classic tower moved or fell, bodies gone wrong, games that ended before the
// player's first move, and resident memory once the run has warmed up.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/BodyWatch.h"
#include "core/IGamePage.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace st {

class World;
class GamePage;
class StickBehaviour;

class RunObserver final : public GameWatcher {
public:
    RunObserver() = default;
    RunObserver(const RunObserver&) = delete;
    RunObserver& operator=(const RunObserver&) = delete;
    ~RunObserver() override;

    /// Call after every frame; finds the pages of a newly loaded scene.
    void AfterFrame(World& world);
    /// The games the run means to play: resident memory is taken once the first 50 have ended,
    /// or a tenth of them when fewer than 500.
    void PlanGames(int games);

    void GameStarted(const IGamePage& page) override;
    void GameOver(const IGamePage& page, int score) override;

    int GamesStarted() const { return started_; }
    int GamesOver() const { return static_cast<int>(scores_.size()); }
    /// One per finished game, in order.
    const std::vector<int>& Scores() const { return scores_; }
    int SticksFallen() const { return fallen_; }
    double TowerMaxDrift() const { return maxDrift_; }
    const BodyWatch& Bodies() const { return bodies_; }
    /// Games that ended with no stick taken or placed since they started.
    int EarlyGameOvers() const { return earlyOvers_; }
    /// Moves of the run: classic sticks first touched, presses on the stacking games' play areas.
    int Moves() const { return touched_ + *taps_; }
    /// The games after which the warm figure is taken, and that figure once taken.
    int WarmGames() const { return warmGames_; }
    std::optional<double> WarmRssMb() const { return warmRss_; }
    /// The game pages of the current scene; none before the first frame or after a reload.
    std::vector<IGamePage*> Pages() const { return canvas_ ? pages_ : std::vector<IGamePage*>{}; }
    /// Stops listening to the pages; call before their scene goes.
    void Detach();

private:
    struct Watched {
        Ref<GameObject> stick;
        Ref<StickBehaviour> behaviour;
        Vec3 start;
        std::uint64_t measuredAt = 0;  // the stick's world version when its drift was last taken
    };
    void Attach(World& world);
    void WatchDrift();
    bool TouchedAny() const;

    Ref<GameObject> canvas_;  // none once the scene that held the pages is gone
    std::vector<IGamePage*> pages_;
    Ref<GamePage> classic_;
    Ref<GameObject> tower_;
    std::vector<Watched> sticks_;  // untouched sticks still standing
    int started_ = 0;
    std::vector<int> scores_;
    int fallen_ = 0;
    double maxDrift_ = 0;
    BodyWatch bodies_;
    // Presses on the stacking games' play areas: shared, as the buttons may outlive this.
    std::shared_ptr<int> taps_ = std::make_shared<int>(0);
    int tapsAtStart_ = 0;
    bool moved_ = false;  // a stick taken in the current classic game
    int touched_ = 0;
    int earlyOvers_ = 0;
    int warmGames_ = 0;
    std::optional<double> warmRss_;
};

}  // namespace st
