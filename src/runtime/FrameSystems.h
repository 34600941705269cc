#pragma once
// The parts of a frame that the world delegates: the user interface takes pointer presses
// first; physics picks what the UI did not take and steps the bodies.
#include "runtime/Camera.h"
#include "runtime/Input.h"

namespace st {

class GameObject;

class UiSystem {
public:
    virtual ~UiSystem() = default;
    /// True when a UI element took the press.
    virtual bool PointerDown(Vec2 screen) = 0;
};

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    /// Advances the bodies by `dt` of game time; contact-begin hooks run inside.
    virtual void Step(float dt) = 0;
    /// Object of the nearest enabled collider along the ray, or nullptr.
    virtual GameObject* Pick(const Ray& ray, float maxDistance) = 0;
    /// The object is destroyed: its body leaves the world now, waking what it touched.
    virtual void Forget(GameObject& object) = 0;
};

}  // namespace st
