#pragma once
// Counts the bodies of a world that went wrong: a pose or velocity that is not finite, or a
// centre outside a box well beyond the table and any tower the games build. Each body counts
// once however long it stays wrong; one is named in the debug log when first seen.
#include <vector>

#include "physics/BulletPhysics.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace st {

class World;

class BodyWatch {
public:
    /// Across the table (60 wide) and far beyond it; from below where the stack tower's glide
    /// takes its table in a long game to above the tallest infinite tower.
    static constexpr Vec3 kLow{-200, -2000, -200};
    static constexpr Vec3 kHigh{200, 2000, 200};

    /// Every frame looks at the awake bodies, and every this many frames (10 s) at all of them: a
    /// look at every body of a tall tower each second would cost its frame 5 %.
    static constexpr int kFullLookFrames = 600;

    /// Looks at the bodies of the world's physics, if it is Bullet's.
    void Check(const World& world);

    int NonFinite() const { return static_cast<int>(nonFinite_.size()); }
    int OutOfBounds() const { return static_cast<int>(outside_.size()); }

private:
    // Refs, so that a body gone and a new one at the same address are told apart.
    std::vector<Ref<GameObject>> nonFinite_, outside_;
    std::vector<StrayBody> found_;
    long long checks_ = 0;
};

}  // namespace st
