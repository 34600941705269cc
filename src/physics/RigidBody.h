#pragma once
// Makes its object a dynamic body: it falls, is pushed and pushes. With a box collider it
// touches others; without one it falls through everything. Field changes take effect at the
// next physics step. In a world without physics it only holds its settings.
#include "runtime/Component.h"
#include "runtime/Math.h"

namespace st {

class RigidBody : public ComponentT<RigidBody> {
public:
    float mass = 1.0f;
    /// Switchable at any time; a sleeping body wakes when its gravity comes back.
    bool useGravity = true;
    /// Moved only by its transform; it pushes dynamic bodies and is never pushed.
    bool isKinematic = false;

    /// World units per second; zero without physics.
    Vec3 Velocity() const;
    /// Wakes the body. Survives a transform set in the same frame (the teleport keeps it).
    void SetVelocity(Vec3 velocity);
    /// Radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace st
