#pragma once
// Watches a run from outside the game for its report: every game started and ended on any game
// page (heard from the pages, so none is missed), and how far the untouched sticks of the current
// classic tower moved or fell.
#include <cstdint>
#include <vector>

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

    void GameStarted(const IGamePage& page) override;
    void GameOver(const IGamePage& page, int score) override;

    int GamesStarted() const { return started_; }
    int GamesOver() const { return static_cast<int>(scores_.size()); }
    /// One per finished game, in order.
    const std::vector<int>& Scores() const { return scores_; }
    int SticksFallen() const { return fallen_; }
    double TowerMaxDrift() const { return maxDrift_; }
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

    Ref<GameObject> canvas_;  // none once the scene that held the pages is gone
    std::vector<IGamePage*> pages_;
    Ref<GamePage> classic_;
    Ref<GameObject> tower_;
    std::vector<Watched> sticks_;  // untouched sticks still standing
    int started_ = 0;
    std::vector<int> scores_;
    int fallen_ = 0;
    double maxDrift_ = 0;
};

}  // namespace st
