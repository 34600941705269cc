#pragma once
// A stick of the stack tower. While enabled it slides to and fro above the stack; at a tap the
// page asks it to cut itself against the stick below, keeping the part over it or, as the copy
// made for the overhang, becoming the part that falls away. It is removed after a delay or when
// it touches the table, and a removed stick that is not an overhang announces
// "StackTowerGame.StickDestroy". Positions are those relative to its parent, the stack.
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace st {

class StackTowerStickBehaviour : public ComponentT<StackTowerStickBehaviour> {
public:
    static constexpr float kSpeed = 6;          // units per second along the stick's own x axis
    static constexpr float kTurnAt = 6;         // world x at which the slide turns back
    static constexpr float kNoneLength = 4.5f;  // length measured against with no stick below

    int rowPosition = 0;
    int side = -1;  // 1: the cut measures along the stack's z axis, otherwise along its x axis
    bool isFallingPart = false;
    int rowNumber = 0;
    int direction = -1;

    void Update() override;
    void OnContactBegin(Collider& other) override;

    /// Cuts against `previousStick` (none: centre (0, 0), length 4.5). True on a hit, after which
    /// the stick is the kept piece or, with isFallingPart, the overhang; false on a miss, which
    /// changes nothing.
    bool CutStick(const GameObject* previousStick);
    /// How far the stick stands off `previousStick` along its slide axis, signed, as CutStick
    /// measures it: the length that would be cut off.
    float Offset(const GameObject* previousStick) const;
    /// Removes the stick once `time` seconds of game time have passed, even while disabled.
    void DisappearAfterDelay(float time);

private:
    Routine ExecuteAfterTime(float time);
    void Disappear();
    // Where `t` is in the coordinates of this stick's parent, the stack.
    Vec3 InStack(const Transform& t) const;
    // The stick against the one below, in stack coordinates.
    struct Measure {
        Vec3 below;    // the centre measured against
        float length;  // along the measured axis
        Vec3 centre;   // this stick's
        float ex, ez;  // this stick's centre less the one below's
        bool alongZ;
        float offset;  // ex or ez, on the measured axis
    };
    Measure MeasureAgainst(const GameObject* previousStick) const;
};

}  // namespace st
