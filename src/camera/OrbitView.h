#pragma once
// Turns, tilts, zooms and pans the view about a point above the table, following a control
// object that the touch gestures act on: its turn about up and its tilt about the x axis, its
// position as a pan, its scale as a zoom (larger is closer). The view stays within the limits
// below, so the tower stays in sight and pickable; Level() brings all but the turn back to the
// start, at once, so that a tower placed in front of the camera stands on the table. Sits on
// the object carrying the camera rigs, and moves that object.
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace st {

class OrbitView : public ComponentT<OrbitView> {
public:
    /// The object the gestures turn, move and scale (their Construction).
    Ref<GameObject> Control;
    /// The world point the view turns about: where the cameras look at the start.
    Vec3 Pivot{};
    float MinTilt = -10;  // degrees from the starting view; positive looks from higher up
    float MaxTilt = 35;
    float MaxPan = 5;  // world units, each way
    /// World units the view moves per unit the control moves.
    float PanScale = 1;
    /// World units the whole view is raised, for play that grows upward.
    float Rise = 0;
    /// How many times farther the whole view stands from PullbackCentre (a world point) than it
    /// would, for a tower grown too tall for the view's framing; 1 leaves the view as it is.
    float Pullback = 1;
    Vec3 PullbackCentre{};

    void Start() override;
    void Update() override;
    void Level();

    float Turn() const { return _turn; }
    float Tilt() const { return _tilt; }
    float Zoom() const { return _zoom; }

private:
    void Follow();
    void Apply();

    float _turn = 0, _tilt = 0, _zoom = 1;
    Vec2 _pan{};
    bool _applied = false;
    float _appliedState[10] = {};
};

}  // namespace st
