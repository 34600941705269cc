#include "classic/SwipeToTranslate.h"

#include "runtime/Input.h"
#include "runtime/World.h"

namespace st {

namespace {
// Below this squared length a frame's gesture counts as none.
constexpr float kMinSquaredLength = 9.9999994e-11f;
}  // namespace

void SwipeToTranslate::Update() {
    const Input& input = world().input();
    if (input.GetMouseButtonDown(0)) _touchedDown = true;

    if (_touchedDown && input.TouchCount() == 2) {
        const Vec2 d0 = input.GetTouch(0).deltaPosition;
        const Vec2 d1 = input.GetTouch(1).deltaPosition;
        _toTranslate = {(d0.x + d1.x) * 0.5f * TranslateSpeed / 10, (d0.y + d1.y) * 0.5f * TranslateSpeed / 10, 0};
    }

    if (Dot(_toTranslate, _toTranslate) >= kMinSquaredLength) {
        // Moving along the construction's own axes with its rotation cleared is a move along
        // the world's axes; doing that directly leaves the rotation bit-for-bit untouched.
        if (GameObject* target = Construction.Get()) target->transform().Translate(_toTranslate);
        DidTranslate = true;
        _toTranslate = {};
    }

    if (input.GetMouseButtonUp(0)) _touchedDown = false;
}

}  // namespace st
