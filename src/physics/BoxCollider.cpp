/*
 * Keeps the object's physics body in step with its collider's enabled state.
 */
#include "physics/BoxCollider.h"

#include "physics/BulletPhysics.h"
#include "runtime/World.h"

namespace st {

void BoxCollider::OnEnable() {
    if (auto* p = BulletPhysics::Of(world())) p->Refresh(gameObject());
}

void BoxCollider::OnDisable() {
    // Passed as leaving, so that Refresh skips this collider.
    if (auto* p = BulletPhysics::Of(world())) p->Refresh(gameObject(), this);
}

}  // namespace st
