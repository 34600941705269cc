#pragma once
// A box that collides, takes pointer presses and reports contacts. Without a rigid body its
// object is static and follows its transform when game code moves it. A disabled collider
// leaves the physics world: no contacts, no ray hits. One per object; a second is ignored.
#include "runtime/Collider.h"
#include "runtime/Math.h"

namespace st {

class BoxCollider : public ComponentT<BoxCollider, Collider> {
public:
    /// Full extents in the object's own space; the object's world scale applies.
    Vec3 size{1, 1, 1};
    /// Centre of the box in the object's own space.
    Vec3 center{};
    /// Combined with the other body's as a product. 0.5 on sticks keeps a tower standing
    /// and still lets a held stick slide out.
    float friction = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace st
