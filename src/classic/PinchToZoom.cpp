/*
 * Derives the fingers' earlier distance from each touch's own movement, so no distance is kept
 * between frames, and passes the change on to the target's scale.
 */
#include "classic/PinchToZoom.h"

#include <algorithm>
#include <cmath>

#include "runtime/Input.h"
#include "runtime/World.h"

namespace st {

namespace {
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

void PinchToZoom::Update() {
    const Input& input = world().input();
    if (input.TouchCount() != 2) return;
    DidZoom = true;

    const Touch& t0 = input.GetTouch(0);
    const Touch& t1 = input.GetTouch(1);
    const float previous = Length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    const float current = Length(t0.position - t1.position);
    ZoomConstruction(previous - current);
}

void PinchToZoom::ZoomConstruction(float delta) {
    GameObject* target = Construction.Get();
    if (!target) return;
    Transform& t = target->transform();
    // Fingers going from 300 to 400 pixels apart give delta -100 and change -0.1, so a scale of 1
    // becomes 1.1.
    const float change = delta * 0.001f;
    const Vec3 s = t.LocalScale();
    auto clamp = [](float v) { return std::clamp(v, 0.5f, 2.5f); };
    t.SetLocalScale({clamp(s.x - change), clamp(s.y - change), clamp(s.z - change)});
}

}  // namespace st
