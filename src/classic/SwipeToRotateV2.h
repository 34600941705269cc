#pragma once
// One-finger swipe turns `Construction` about its own up axis (horizontal movement) and the
// world's x axis (vertical movement), pivoting on this component's position. Acts only while
// pointer button 0 is held and exactly one touch is present; 20 px in a frame make 1 degree.
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Ref.h"

namespace st {

class SwipeToRotateV2 : public ComponentT<SwipeToRotateV2> {
public:
    Ref<GameObject> Construction;
    float RotationSpeed = 1;
    /// Raised at the first turn, never lowered.
    bool DidRotate = false;

    void Update() override;

private:
    bool _touchedDown = false;
    Vec3 _toRotate{};  // degrees: x about the world's x axis, y about the construction's up
};

}  // namespace st
