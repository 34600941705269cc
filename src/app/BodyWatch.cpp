/*
 * Turns the strays of each look into two lists of distinct bodies, whose sizes are the counts, and
 * logs a body as it enters a list.
 */
#include "app/BodyWatch.h"

#include <algorithm>

#include "runtime/Debug.h"
#include "runtime/World.h"

namespace st {

void BodyWatch::Check(const World& world) {
    const BulletPhysics* physics = BulletPhysics::Of(world);
    if (!physics) return;
    found_.clear();
    // The counter is tested before it rises, so the very first check is a full look, then those
    // after 600 and 1200 checks.
    physics->FindStrays(kLow, kHigh, found_, checks_++ % kFullLookFrames == 0);
    for (const StrayBody& stray : found_) {
        auto& seen = stray.nonFinite ? nonFinite_ : outside_;
        if (std::any_of(seen.begin(), seen.end(), [&](const Ref<GameObject>& r) { return r.Get() == stray.object; }))
            continue;
        seen.emplace_back(stray.object);
        const Vec3 at = stray.object->transform().Position();
        Debug::Log("Body " + stray.object->Name() + (stray.nonFinite ? " is not finite" : " left the box") + " at (" +
                   std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + ")");
    }
}

}  // namespace st
