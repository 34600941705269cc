#include "classic/SwipeToRotateV2.h"

#include <cmath>

#include "runtime/Input.h"
#include "runtime/World.h"

namespace st {

namespace {
// Below this squared length a frame's gesture counts as none.
constexpr float kMinSquaredLength = 9.9999994e-11f;
}  // namespace

void SwipeToRotateV2::Update() {
    const Input& input = world().input();
    if (input.GetMouseButtonDown(0)) _touchedDown = true;

    if (_touchedDown && input.TouchCount() == 1) {
        const Vec2 d = input.GetTouch(0).deltaPosition;
        // A resting finger jitters by a pixel or so; that must not turn the tower.
        if (std::fabs(d.x) + std::fabs(d.y) >= 2) _toRotate = {d.y * RotationSpeed / 20, d.x * RotationSpeed / -20, 0};
    }

    if (Dot(_toRotate, _toRotate) >= kMinSquaredLength) {
        if (GameObject* target = Construction.Get()) {
            Transform& t = target->transform();
            const Vec3 pivot = transform().Position();
            t.RotateAround(pivot, t.Up(), _toRotate.y);
            t.RotateAround(pivot, {1, 0, 0}, _toRotate.x);
        }
        DidRotate = true;
        _toRotate = {};
    }

    if (input.GetMouseButtonUp(0)) _touchedDown = false;
}

}  // namespace st
