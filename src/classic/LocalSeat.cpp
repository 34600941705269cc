/*
 * Turns pointer movement into a drag whose target point is in `frame`'s space.
 */
#include "classic/LocalSeat.h"

#include "runtime/Transform.h"

namespace st {

Move LocalSeat::Follow(int stick, const Transform& stickTransform, const Transform& tower, const Transform& frame,
                       Vec2 axes) {
    const Vec3 offset{axes.x * kDragPerAxisUnit, 0, axes.y * kDragPerAxisUnit};
    // Only the tower's rotation applies, so its scale cannot stretch the world step.
    return Move::Drag(stick, frame.InverseTransformPoint(stickTransform.Position() + tower.Rotation() * offset));
}

}  // namespace st
