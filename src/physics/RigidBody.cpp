/*
 * Passes each call on to the world's BulletPhysics, which holds the body's motion; nothing is kept
 * here. Where Of gives nullptr, reads return zero or false and the other calls do nothing.
 * Enabling and disabling both end in Refresh.
 */
#include "physics/RigidBody.h"

#include "physics/BulletPhysics.h"
#include "runtime/World.h"

namespace st {

namespace {
BulletPhysics* PhysicsOf(const Component& c) { return BulletPhysics::Of(c.world()); }
}  // namespace

Vec3 RigidBody::Velocity() const {
    auto* p = PhysicsOf(*this);
    return p ? p->Velocity(gameObject()) : Vec3{};
}

void RigidBody::SetVelocity(Vec3 velocity) {
    if (auto* p = PhysicsOf(*this)) p->SetVelocity(gameObject(), velocity);
}

Vec3 RigidBody::AngularVelocity() const {
    auto* p = PhysicsOf(*this);
    return p ? p->AngularVelocity(gameObject()) : Vec3{};
}

void RigidBody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (auto* p = PhysicsOf(*this)) p->SetAngularVelocity(gameObject(), radiansPerSecond);
}

bool RigidBody::IsSleeping() const {
    auto* p = PhysicsOf(*this);
    return p && p->IsSleeping(gameObject());
}

void RigidBody::WakeUp() {
    if (auto* p = PhysicsOf(*this)) p->WakeUp(gameObject());
}

void RigidBody::OnEnable() {
    if (auto* p = PhysicsOf(*this)) p->Refresh(gameObject());
}

// Passes itself as `leaving`, so that Refresh can tell the component whose hook is running from
// those that stay.
void RigidBody::OnDisable() {
    if (auto* p = PhysicsOf(*this)) p->Refresh(gameObject(), this);
}

}  // namespace st
