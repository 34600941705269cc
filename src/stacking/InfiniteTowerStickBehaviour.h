#pragma once
// A stick of the infinite tower. While enabled it slides along its own axis across its slot of
// the row; at a tap the page drops it and asks it to cut itself against that fixed slot, 4.25
// long, keeping the part inside or, as the overhang's copy, the part beyond. It is removed when it
// touches the table, and a removed stick that is not an overhang announces
// "InfiniteTowerGame.StickDestroy". The slot and the slide read world coordinates.
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace st {

class InfiniteTowerStickBehaviour : public ComponentT<InfiniteTowerStickBehaviour> {
public:
    static constexpr float kSpeed = 4;
    static constexpr float kSlotLength = 4.25f;

    int rowPosition = 0;  // slot 0, 1 or 2
    int side = -1;        // -1 for odd rows, 1 for even ones
    bool isFallingPart = false;
    int rowNumber = 0;

    void Update() override;
    void OnContactBegin(Collider& other) override;
    /// True on a hit, after which the stick is the kept piece or, with isFallingPart, the part
    /// beyond the slot's end; false on a miss, which changes nothing.
    bool CutStick();
    /// Removes the stick, silently if it is a falling piece, after `time` seconds of game time.
    void DisappearAfterDelay(float time) { StartRoutine(RemoveAfter(time)); }
    /// World (x, z) of the centre of slot `rowPosition` in a row of `side`.
    static Vec2 SlotCentre(int side, int rowPosition);
    int Direction() const { return _direction; }

private:
    Routine RemoveAfter(float time);
    void Disappear();
    int _direction = -1;
};

}  // namespace st
