/*
 * Has the world's BulletPhysics, if there is one, refresh the object whenever its collider is
 * enabled or disabled.
 */
#include "platform/BoxCollider.h"

#include "platform/BulletPhysics.h"
#include "platform/World.h"

namespace st {

void BoxCollider::OnEnable() {
    if (auto* p = BulletPhysics::Of(world())) p->Refresh(gameObject());
}

void BoxCollider::OnDisable() {
    if (auto* p = BulletPhysics::Of(world())) p->Refresh(gameObject(), this);
}

}  // namespace st
