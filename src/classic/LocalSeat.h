#pragma once
// A side played on this screen: the press on a stick takes it, the pointer's movement drags it
// in the tower's level plane, and letting go releases it. Knows the stick it holds, so a drag
// that goes on after the turn has passed is still its own.
#include "classic/Seat.h"
#include "match/Move.h"
#include "runtime/Math.h"

namespace st {

class Transform;

class LocalSeat final : public Seat {
public:
    /// World units a stick moves for a unit of pointer movement.
    static constexpr float kDragPerAxisUnit = 0.1f;

    SeatKind Kind() const override { return SeatKind::Local; }

    /// The pointer's movement `axes` ("Mouse X", "Mouse Y") as a drag of `stick`: along the
    /// tower's own x and z. `tower` is the tower's root, `frame` the object its sticks hang from.
    static Move Follow(int stick, const Transform& stickTransform, const Transform& tower, const Transform& frame,
                       Vec2 axes);

    void Hold(int stick) { held_ = stick; }
    void LetGo() { held_ = -1; }
    bool Holds(int stick) const { return held_ >= 0 && held_ == stick; }

private:
    int held_ = -1;
};

}  // namespace st
