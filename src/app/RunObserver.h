#pragma once
// Watches a run from outside the game for its report: finished games and their scores, and how
// far the untouched sticks of the current classic tower moved or fell.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace st {

class World;

class RunObserver {
public:
    /// Call after every frame.
    void AfterFrame(World& world);

    const std::vector<int>& Scores() const { return scores_; }
    int SticksFallen() const { return fallen_; }
    double TowerMaxDrift() const { return maxDrift_; }

private:
    struct Watched {
        Ref<GameObject> stick;
        Vec3 start;
        bool touched = false;
        bool gone = false;
    };
    Ref<GameObject> tower_;
    std::vector<Watched> sticks_;
    bool wasOver_ = false;
    std::vector<int> scores_;
    int fallen_ = 0;
    double maxDrift_ = 0;
};

}  // namespace st
